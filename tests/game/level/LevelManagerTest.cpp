/*
 * Tests the level catalogue, a list of names taken from the "Level" column of a CSV text. The
 * manager keeps one current list for the whole process and hands out shared pointers to it, so the
 * tests compare pointers to tell a reused list from a new one. Because that list and the resource
 * root are global, the fixture forgets and restores them around each of its tests. The table tests
 * call the reader directly, the strict check has its own cases, and the last test runs the command
 * on top of both.
 */
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

#include "support/ParamName.h"

#include "engine/platform/Resources.h"
#include "game/level/LevelsCommand.h"

using Kelvana::CatalogueError;
using Kelvana::LevelManager;
namespace fs = std::filesystem;

namespace {

// Points the resources at a scratch folder and leaves no catalogue behind.
class LevelCatalogueTest : public ::testing::Test {
 protected:
  // The old root is saved before it is replaced. Unloading makes the next use read from the
  // scratch folder and not reuse a list that an earlier test left. Process id and test name
  // together keep the folders of parallel runs apart.
  void SetUp() override {
    _oldRoot = engine::Resources::Root();
    _dir = fs::temp_directory_path() /
           ("kelvana-levels-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(_dir);
    engine::Resources::SetRoot(_dir.string());
    LevelManager::Unload();
  }
  // Undoes SetUp, so later tests find the former root and no list read from the deleted folder.
  void TearDown() override {
    LevelManager::Unload();
    engine::Resources::SetRoot(_oldRoot);
    fs::remove_all(_dir);
  }
  // Binary mode keeps \r\n and \n as written, which the line-ending cases rely on. An existing
  // file is replaced, and the file is closed before the path is returned.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(_dir / name, std::ios::binary) << text;
    return _dir / name;
  }

  std::string _oldRoot;
  fs::path _dir;
};

using Names = LevelManager::LevelList;

TEST_F(LevelCatalogueTest, ReadsOnceOnFirstUse) {
  Write("Levels.csv", "Level\nL1\nL2\n");
  auto first = LevelManager::Levels();
  EXPECT_EQ(*first, (Names{"L1", "L2"}));

  Write("Levels.csv", "Level\nOther\n");
  // Equal pointers are the proof. Had the file been read again, the list would hold "Other".
  EXPECT_EQ(LevelManager::Levels(), first);  // the same list, the resource not read again
  EXPECT_EQ(*LevelManager::Levels(), (Names{"L1", "L2"}));
}

TEST_F(LevelCatalogueTest, LoadCsvReplacesWithNewList) {
  Write("Levels.csv", "Level\nL1\n");
  // The column is found by its header, here the second of three. The text also mixes in \r\n
  // endings, a last row without a line end and a row that stops right after its level.
  Write("LevelsB.csv", "Id,Level,Note\r\n1,B1,x\r\n2,B2");
  auto before = LevelManager::Levels();
  LevelManager::LoadCsv("LevelsB");
  auto after = LevelManager::Levels();
  EXPECT_NE(after, before);
  EXPECT_EQ(*after, (Names{"B1", "B2"}));
  EXPECT_EQ(*before, (Names{"L1"}));  // a holder of the old list keeps it
  // Goes back to Levels.csv, replacing the list that came from LevelsB.
  LevelManager::LoadLevels();
  EXPECT_EQ(*LevelManager::Levels(), (Names{"L1"}));
}

TEST_F(LevelCatalogueTest, MissingResourceKeepsCurrentCatalogue) {
  Write("Levels.csv", "Level\nL1\n");
  auto before = LevelManager::Levels();
  try {
    LevelManager::LoadCsv("NoSuchLevels");
    FAIL() << "expected an error";
  } catch (const CatalogueError& e) {
    EXPECT_EQ(e.ErrorKind(), CatalogueError::Kind::MissingText);
    EXPECT_NE(std::string(e.what()).find("NoSuchLevels"), std::string::npos) << e.what();
  }
  // A failed load must leave the same list in place, not an equal copy or an empty one.
  EXPECT_EQ(LevelManager::Levels(), before);

  // With the list forgotten and the file removed there is nothing to fall back on, so the first
  // use has to throw.
  LevelManager::Unload();
  fs::remove(_dir / "Levels.csv");
  EXPECT_THROW(LevelManager::Levels(), CatalogueError);
}

TEST_F(LevelCatalogueTest, RowsBeforeAFaultyRowStay) {
  Write("Levels.csv", "Id,Level\n1,A\n2\n3,C\n");
  try {
    LevelManager::LoadLevels();
    FAIL() << "expected an error";
  } catch (const CatalogueError& e) {
    EXPECT_EQ(e.ErrorKind(), CatalogueError::Kind::ShortRow);
    // Lines count from 1 and include the header: "Id,Level" is 1, "1,A" is 2, and the row "2",
    // which has no second field, is 3.
    EXPECT_EQ(e.Line(), 3);
    EXPECT_NE(std::string(e.what()).find("Levels:3:"), std::string::npos) << e.what();
  }
  // The load threw, yet the row before the fault has become the catalogue and C after it was never
  // taken. This differs from a missing resource, which changes nothing.
  EXPECT_EQ(*LevelManager::Levels(), (Names{"A"}));
}

struct ReadCase {
  const char* name;
  std::string text;
  // Compared in failing cases too, where it holds the names read before the error.
  Names names;                      // when no error
  int errorKind = -1;               // CatalogueError::Kind, -1 for none
  std::int32_t errorLine = 0;
};

class CatalogueReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CatalogueReadTest, ReadsLevelColumn) {
  const ReadCase& c = GetParam();
  Names names;
  if (c.errorKind < 0) {
    LevelManager::ReadCatalogue(c.text, "src", names);
    EXPECT_EQ(names, c.names);
    return;
  }
  try {
    // The names come back through a parameter, not as a return value, so those already read
    // survive the exception.
    LevelManager::ReadCatalogue(c.text, "src", names);
    FAIL() << "expected an error";
  } catch (const CatalogueError& e) {
    EXPECT_EQ(static_cast<int>(e.ErrorKind()), c.errorKind) << e.what();
    EXPECT_EQ(e.Line(), c.errorLine) << e.what();
  }
  EXPECT_EQ(names, c.names);  // what was read before the error
}

// Plain integers, because the table's field must also hold -1, which is no Kind.
constexpr int Duplicate = static_cast<int>(CatalogueError::Kind::DuplicateHeader);
constexpr int NoColumn = static_cast<int>(CatalogueError::Kind::MissingLevelColumn);
constexpr int Short = static_cast<int>(CatalogueError::Kind::ShortRow);

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueReadTest,
    ::testing::Values(
        ReadCase{"EmptyNameKept", "Level\n\nL2", {"", "L2"}},
        ReadCase{"OtherColumnsIgnored", "Theme,Level,Note\nt1,A,x\nt2,\"B,1\"\n", {"A", "B,1"}},
        ReadCase{"EmptyHeaderFieldsAreNoDuplicates", ",,Level\n,,A\n", {"A"}},
        ReadCase{"LongRowFine", "Level\nA,extra,more\n", {"A"}},
        ReadCase{"HeaderOnly", "Level\n", {}},
        ReadCase{"NoColumnButNoRows", "Name\n", {}},
        ReadCase{"DuplicateHeader", "Level,Id,Level\nA,1,B\n", {}, Duplicate, 1},
        ReadCase{"NoLevelColumnReportedOnTheHeader", "Name\nA\n", {}, NoColumn, 1},
        ReadCase{"ShortRowAfterGoodOnes", "Id,Level\r\n1,A\r\n2,B\r\n3\r\n", {"A", "B"}, Short, 4},
        ReadCase{"ShortRowLineCountsQuotedLineFeeds", "Id,Level\n\"multi\nline\",A\n\n", {"A"}, Short, 4}),
    kelvana_test::ByNameField());

TEST(CatalogueCheck, StricterThanTheGame) {
  using Kind = CatalogueError::Kind;
  struct Case {
    std::string text;
    Kind kind;
    std::int32_t line;
  };
  for (const Case& c : {Case{"", Kind::MissingLevelColumn, 0}, Case{"Name\n", Kind::MissingLevelColumn, 1},
                        Case{"Level\n", Kind::NoLevels, 0}, Case{"Level\nA\nB,\"oops\nC\n", Kind::UnterminatedQuote, 3},
                        Case{"Level\nA\n\"", Kind::UnterminatedQuote, 3}, Case{"Level,Level\nA\n", Kind::DuplicateHeader, 1}}) {
    try {
      LevelManager::CheckCatalogue(c.text, "f.csv");
      ADD_FAILURE() << "expected an error for: " << c.text;
    } catch (const CatalogueError& e) {
      EXPECT_EQ(e.ErrorKind(), c.kind) << c.text << " -> " << e.what();
      EXPECT_EQ(e.Line(), c.line) << c.text << " -> " << e.what();
    }
  }
  // The leading bytes are a UTF-8 byte order mark. Left in, they would become part of the first
  // header, and "Level" would not be found.
  EXPECT_EQ(LevelManager::CheckCatalogue("\xEF\xBB\xBFLevel\r\nA\r\nB", "f.csv"), (Names{"A", "B"}));
}

TEST(ShippedCatalogue, NamesAreUsableResourcePaths) {
  // This test does not use the fixture, so it unloads by itself to read the list from the real
  // resource root.
  LevelManager::Unload();
  auto levels = LevelManager::Levels();
  ASSERT_GE(levels->size(), 4u);
  std::set<std::string> distinct;
  for (const auto& name : *levels) {
    EXPECT_TRUE(engine::Resources::IsSafeName("Levels/" + name)) << name;
    distinct.insert(name);
  }
  // The set drops repeated names, so equal sizes mean that no level is listed twice.
  EXPECT_EQ(distinct.size(), levels->size());
  EXPECT_EQ(*LevelManager::CheckCatalogueFile(engine::Resources::Root() + "/Levels.csv").begin(), levels->front());
  LevelManager::Unload();
}

TEST_F(LevelCatalogueTest, CommandPrintsCatalogueOrOneLineError) {
  struct Run {
    int code;
    std::string out, err;
  };
  auto run = [](std::optional<std::string> file) {
    std::ostringstream out, err;
    int code = RunLevelsCommand(std::move(file), out, err);
    return Run{code, out.str(), err.str()};
  };

  Write("Levels.csv", "Level\nL1\nL2\n");
  Run shipped = run(std::nullopt);
  EXPECT_EQ(shipped.code, 0);
  EXPECT_EQ(shipped.out, "L1\nL2\n");
  EXPECT_EQ(shipped.err, "");

  Run file = run(Write("mine.csv", "Id,Level\r\n1,X\r\n2,Y").string());
  EXPECT_EQ(file.code, 0);
  EXPECT_EQ(file.out, "X\nY\n");

  const std::string bad = Write("bad.csv", "Id,Level\n1,X\n2\n").string();
  Run broken = run(bad);
  EXPECT_EQ(broken.code, 1);
  // The good row X comes before the faulty one, so an empty output shows that nothing is printed
  // until the whole file has passed.
  EXPECT_EQ(broken.out, "");
  EXPECT_NE(broken.err.find(bad + ":3:"), std::string::npos) << broken.err;
  EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;

  Run missing = run((_dir / "absent.csv").string());
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("absent.csv"), std::string::npos) << missing.err;
  // A device would be read for ever; a folder not at all.
  for (const std::string& notAFile : {std::string("/dev/zero"), _dir.string()}) {
    Run refused = run(notAFile);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find(notAFile), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("cannot read the file: is "), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }

  // The first run left L1 and L2 loaded. Without this call the rewritten file would not be read.
  LevelManager::Unload();
  Write("Levels.csv", "Level\n");
  Run empty = run(std::nullopt);
  // A header without rows is no error to the reader, but a command with no level to print must
  // fail.
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(std::count(empty.err.begin(), empty.err.end(), '\n'), 1) << empty.err;
}

}  // namespace
