// Resources are read only from inside the assets folder, by names without extension.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "tests/engine/platform/ScratchDir.h"

namespace engine::testing {
namespace {

// Checks how resource names become files, and how bad names and bad JSON are reported. Before each
// test the fixture fills one scratch folder with assets and another with a file that must stay out
// of reach, adds links between them, and points Resources at the first. The root is global state,
// so the old one is saved first and put back afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot = Resources::Root();
    outside.Write("secret.txt", "keep out");
    assets.Write("Levels.csv", "Level\n1\n");
    assets.Write("Levels/Level1.json", "{\"name\": \"one\"}");
    assets.Write("Levels/Broken.json", "{\n  \"name\": ,\n}");
    assets.Write("Levels/Overflow.json", "{\"a\": [1,\n -1e999]}");
    // Well-formed JSON, but 100000 arrays deep against a limit of 256, so it must fail by its
    // depth and not by its syntax.
    assets.Write("Levels/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
    assets.Write("notes.txt", "\xEF\xBB\xBFhello");
    std::filesystem::create_symlink(outside / "secret.txt", assets / "link.txt");
    std::filesystem::create_directory_symlink(outside.Path(), assets / "escape");
    std::filesystem::create_symlink(assets / "notes.txt", assets / "alias.txt");
    // The trailing "/." gives the root an unsimplified spelling; names must still count as inside
    // it.
    Resources::SetRoot((assets.Path() / ".").string());
  }
  void TearDown() override { Resources::SetRoot(oldRoot); }

  ScratchDir assets{"assets"};
  ScratchDir outside{"outside"};
  std::string oldRoot;
};

TEST_F(ResourcesTest, NamesResolveInsideTheFolderTryingTheKnownExtensions) {
  // Levels is a folder as well as Levels.csv; the bare name must find the file.
  EXPECT_EQ(Resources::LoadText("Levels"), "Level\n1\n");
  EXPECT_EQ(Resources::LoadText("notes"), "hello") << "a byte-order mark is not data";
  EXPECT_EQ(Resources::LoadText("alias"), "hello") << "a link that stays inside is fine";
  EXPECT_EQ(Resources::LoadJson("Levels/Level1")["name"], "one");
  EXPECT_EQ(Resources::LoadText("Levels/Missing"), std::nullopt);
}

TEST_F(ResourcesTest, NamesThatLeaveTheFolderAreRefused) {
  // Some of these, such as ./notes and Levels//Level1, would reach a real asset through the file
  // system and are refused for their spelling alone. The last two are spelled well but follow
  // links into the outside folder.
  const char* refused[] = {
      "../x", "/etc/passwd", "a/../../b", "..", ".", "./notes", "Levels//Level1", "Levels/",
      "Levels\\Level1", "..\\outside\\secret", "", "link", "escape/secret",
  };
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(Resources::LoadText(name), std::nullopt);
    EXPECT_EQ(Resources::Resolve(name), "");
    EXPECT_THROW(Resources::LoadJson(name), std::runtime_error);
  }
  // The refusal is logged with the name.
  LogCapture log;
  Resources::LoadText("../../etc/passwd");
  EXPECT_TRUE(log.Contains("'../../etc/passwd'"));
  // The explicit length keeps the bytes after the NUL; built from the plain literal, the string
  // would end at "notes", a good name.
  EXPECT_FALSE(Resources::IsSafeName(std::string("notes\0/../x", 11)));
}

TEST_F(ResourcesTest, ParseErrorsNameTheFileAndThePlace) {
  try {
    Resources::LoadJson("Levels/Broken");
    FAIL() << "a broken file must throw";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Broken.json"), std::string::npos) << what;
    EXPECT_NE(what.find("line 2"), std::string::npos) << what;
  }
  // Whatever the library throws comes out as the documented error, naming the file and place.
  const std::pair<const char*, const char*> faults[] = {
      {"Levels/Overflow", "Overflow.json: number out of range at line 2, column 2 (at /a/1)"},
      {"Levels/Deep", "Deep.json: nested deeper than 256 levels (at /0/0/0/0"},
  };
  for (const auto& [name, message] : faults) {
    try {
      Resources::LoadJson(name);
      ADD_FAILURE() << name << ": no error";
    } catch (const nlohmann::json::exception& e) {
      // The library's exceptions do not derive from std::runtime_error, so without this clause one
      // would leave the loop and skip the remaining fault.
      ADD_FAILURE() << name << ": the library's own exception: " << e.what();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  try {
    Resources::LoadJson("Levels/Nowhere");
    FAIL() << "a missing file must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'Levels/Nowhere'"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine::testing
