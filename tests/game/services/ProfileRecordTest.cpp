// The saved record's JSON, the load repairs, the first-start time text and the save file itself,
// without the profile component.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/crypto/SaveCipher.h"
#include "game/services/Profile.h"
#include "game/services/Security.h"
#include "game/services/UserData.h"

using Kelvana::Profile;
using Kelvana::RecordError;
using Kelvana::SaveShotFinishData;
using Kelvana::SaveTeammateFinishData;
using Kelvana::Security;
using Kelvana::UserData;
namespace fs = std::filesystem;
namespace chrono = std::chrono;

namespace {

// Loaded once; the tests hold references into this object, which is never changed or freed while
// they run.
const nlohmann::json& SaveVectors() {
  static const nlohmann::json vectors = [] {
    std::ifstream in(std::string(KELVANA_TEST_VECTORS_DIR) + "/rijndael256.json");
    return nlohmann::json::parse(in).at("save");
  }();
  return vectors;
}

// Binary mode and a plain buffer copy keep each byte as stored. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// a read that follows sees the full contents.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A default record before any repair: the skin list is still empty here, whereas a loaded record
// gets Boy. Key order and the absence of blanks are part of the expected text.
constexpr const char* kNewRecordJson =
    R"({"nCoins":0,"level":1,"playCount":0,"firstTime":"","skins":[],"currentSkin":0,"levelFireRate":1,)"
    R"("levelDmg":1,"listShotFinish":[],"listTeammateFinish":[],"shotCost":100,"meleeCost":100})";

}  // namespace

TEST(ProfileRecordTest, WritesCompactJsonInFieldOrder) {
  EXPECT_EQ(UserData{}.ToJson(), kNewRecordJson);

  UserData data;
  data.listShotFinish = {SaveShotFinishData(2, 8)};
  data.listTeammateFinish = {SaveTeammateFinishData(0, 16), SaveTeammateFinishData(5, 2)};
  const std::string json = data.ToJson();
  // The comma at the end of the searched text pins the end of the array, so an extra entry or an
  // extra key would not match.
  EXPECT_NE(json.find(R"("listShotFinish":[{"indexSlot":2,"currentLevel":8}],)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("listTeammateFinish":[{"indexSlot":0,"currentLevel":16},{"indexSlot":5,"currentLevel":2}],)"),
            std::string::npos)
      << json;
}

TEST(ProfileRecordTest, SavedRecordsReadAndWriteBackByteForByte) {
  // The vectors' plaintexts are records as the game writes them, non-ASCII skin names included.
  for (const auto& v : SaveVectors()) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const std::string plaintext = v.at("plaintext");
    // Key order, number form and non-ASCII letters must all survive, since the two texts are
    // compared as bytes.
    EXPECT_EQ(UserData::FromJson(plaintext).ToJson(), plaintext);
  }
}

TEST(ProfileRecordTest, MissingKeysKeepDefaultsUnknownKeysAndNullsAreHarmless) {
  UserData expected;
  expected.nCoins = 7;
  // The first entry lacks currentLevel and the second lacks indexSlot; each missing number reads
  // as 0, and the stray key x is skipped.
  expected.listShotFinish = {SaveShotFinishData(3, 0), SaveShotFinishData(0, 4)};
  EXPECT_EQ(UserData::FromJson(
                R"({"future":{"a":[1]},"nCoins":7,"listShotFinish":[{"indexSlot":3,"x":1},{"currentLevel":4}]})"),
            expected);
  EXPECT_EQ(UserData::FromJson("{}"), UserData{});
  // Null counts as absent for the text and the lists. Numbers are stricter: a null shotCost is
  // among the rejected texts of the next test.
  EXPECT_EQ(UserData::FromJson(R"({"firstTime":null,"skins":null,"listTeammateFinish":null})"), UserData{});

  UserData extremes;
  extremes.nCoins = 2147483647;
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
  // int before the minus sign is applied.
  extremes.level = -2147483647 - 1;
  EXPECT_EQ(UserData::FromJson(R"({"nCoins":2147483647,"level":-2147483648})"), extremes);
}

TEST(ProfileRecordTest, RejectsTextsThatAreNotARecord) {
  // The integers lie one step outside the 32-bit range on either side, while the last values
  // inside it are accepted by the test above. The text with the \xff byte is an ordinary literal
  // because a raw one would keep the escape as characters. The deeply nested arrays must end in
  // the exception too, not in an exhausted stack.
  const std::vector<std::string> bad = {
      "",
      "{",
      R"({"level":1} trailing)",
      "[1,2]",
      R"("text")",
      R"({"level":"3"})",
      R"({"level":1.5})",
      R"({"level":true})",
      R"({"nCoins":2147483648})",
      R"({"nCoins":-2147483649})",
      R"({"shotCost":null})",
      R"({"firstTime":5})",
      R"({"skins":"Boy"})",
      R"({"skins":["Boy",1]})",
      R"({"listShotFinish":{}})",
      R"({"listShotFinish":[3]})",
      R"({"listTeammateFinish":[{"indexSlot":"1"}]})",
      "{\"skins\":[\"\xff\xfe\"]}",  // not UTF-8
      R"({"nCoins":1e999})",            // beyond a double
      R"({"unknown":[-1e999]})",        // even where nothing reads it
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const std::string& text : bad) {
    EXPECT_THROW(UserData::FromJson(text), RecordError) << text;
  }
}

TEST(ProfileRecordTest, ErrorMessageNamesTheKeyButNotTheText) {
  try {
    UserData::FromJson(R"({"level":"secret-looking-value"})");
    FAIL();
  } catch (const RecordError& e) {
    // The key is looked for with its quotes, as the message prints it.
    EXPECT_NE(std::string(e.what()).find("\"level\""), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
  }
  try {
    // Here the stray word breaks the JSON syntax itself. The JSON library's own parse messages
    // quote the last text read, so passing them on unchanged would put file contents into the
    // error.
    UserData::FromJson(R"({"nCoins": secret})");
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
  }
  try {
    UserData::FromJson("{\"skins\": [\"Boy\",\n  7e9999]}");
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_STREQ(e.what(), "not JSON: number out of range at line 2, column 3 (at /skins/1)");
  }
}

TEST(ProfileRecordTest, ASkinNameThatIsNotUtf8StillSaves) {
  UserData data;
  // The byte 0xff cannot occur in UTF-8. FromJson rejects such text, so writing the byte unchanged
  // would produce a record that could not be loaded again.
  data.skins = {"Boy", "bad\xff"};
  const std::string json = data.ToJson();
  const UserData back = UserData::FromJson(json);
  // The bad byte comes back as the three bytes of U+FFFD, the replacement character; the letters
  // before it are kept.
  EXPECT_EQ(back.skins.at(1), "bad\xEF\xBF\xBD");
}

TEST(ProfileRecordTest, RepairGivesASkinAndALevel) {
  struct Case {
    std::vector<std::string> skins;
    int currentSkin, level;
    std::vector<std::string> wantSkins;
    int wantSkin, wantLevel;
    bool changed;
  };
  // Repair works on two things apart: an empty list becomes Boy with index 0, and a level below 1
  // becomes 1. In the first case index 3 turns into 0 while level 4 stays; in the last case
  // nothing needs repair and the result is false.
  const std::vector<Case> cases = {
      {{}, 3, 4, {"Boy"}, 0, 4, true},
      {{"Ninja"}, 0, 0, {"Ninja"}, 0, 1, true},
      {{"Ninja"}, 5, -5, {"Ninja"}, 5, 1, true},  // the index is only reset with the list
      {{}, 0, 0, {"Boy"}, 0, 1, true},
      {{"Boy", "Ninja"}, 1, 1, {"Boy", "Ninja"}, 1, 1, false},
  };
  for (const Case& c : cases) {
    UserData data;
    data.skins = c.skins;
    data.currentSkin = c.currentSkin;
    data.level = c.level;
    // The result tells whether the record was altered, not whether it is valid: an index of 5 with
    // one skin is left as it is.
    EXPECT_EQ(Profile::Repair(data), c.changed);
    EXPECT_EQ(data.skins, c.wantSkins);
    EXPECT_EQ(data.currentSkin, c.wantSkin);
    EXPECT_EQ(data.level, c.wantLevel);
  }
}

TEST(ProfileRecordTest, FirstTimeTextRoundTrips) {
  using namespace std::chrono;
  // Local time without a zone, so the result does not depend on the machine's time zone. The text
  // puts the month first: 03/04 is the fourth of March.
  const local_seconds t = local_days{year{2026} / 3 / 4} + hours{7} + minutes{5} + seconds{9};
  EXPECT_EQ(Profile::FirstTimeText(t), "03/04/2026 07:05:09");
  EXPECT_EQ(Profile::ParseFirstTime("03/04/2026 07:05:09"), t);
  // Zeros in front are written but not required when reading.
  EXPECT_EQ(Profile::ParseFirstTime("3/4/2026 7:05:09"), t);
  EXPECT_EQ(Profile::NewRecord(t).firstTime, "03/04/2026 07:05:09");

  // The rejected texts cover a missing time, another date order, month 13, a day February does not
  // have, hour 24, minute 60, text after the seconds and a two-digit year. The whole text has to
  // match, not just its beginning.
  for (const char* bad : {"", "03/04/2026", "2026-03-04 07:05:09", "13/01/2026 00:00:00", "02/30/2026 00:00:00",
                          "03/04/2026 24:00:00", "03/04/2026 07:60:00", "03/04/2026 07:05:09 PM", "03/04/26 07:05:09"}) {
    EXPECT_FALSE(Profile::ParseFirstTime(bad).has_value()) << bad;
  }
}

TEST(ProfileRecordTest, SecurityRoundTripsWithFreshSaltAndFailsLoudly) {
  const std::string text = R"({"nCoins":5})";
  const std::string a = Security::Encrypt(text, "pass");
  const std::string b = Security::Encrypt(text, "pass");
  // Encrypting the same text twice gives different results because the salt is new each time. Both
  // must still decrypt, so the salt has to travel with the text.
  EXPECT_NE(a, b);
  EXPECT_EQ(Security::Decrypt(a, "pass"), text);
  EXPECT_EQ(Security::Decrypt(b, "pass"), text);
  try {
    Security::Decrypt("not base64!", "pass");
    FAIL();
  } catch (const Kelvana::SecurityError& e) {
    EXPECT_EQ(e.Status(), engine::crypto::SaveDecryptStatus::NotBase64);
  }
}

namespace {

// Gives each test an empty folder for its save file. The name holds the process and the test, and
// SetUp clears what an aborted run with the same name may have left.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("kelvana-savefile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path _dir;
};

}  // namespace

TEST_F(SaveFileTest, ReadsEverySaveVector) {
  for (const auto& v : SaveVectors()) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    WriteBytes(_dir / "save.dat", v.at("base64"));
    const Profile::ReadResult read = Profile::ReadSaveFile(_dir / "save.dat", v.at("passphrase").get<std::string>());
    // Stops the test on failure, because the next line dereferences data, which is empty unless
    // the status is Ok.
    ASSERT_EQ(read.status, Profile::ReadStatus::Ok) << read.reason;
    EXPECT_EQ(read.data->ToJson(), v.at("plaintext").get<std::string>());
  }
}

TEST_F(SaveFileTest, SaysWhyAFileCannotBeRead) {
  const auto& vector = SaveVectors().at(0);
  const std::string line = vector.at("base64");
  struct Case {
    std::string name;
    std::string bytes;
    Profile::ReadStatus status;
    std::string reason;
  };
  // Order matters in these checks: text that is not Base64 is reported first, then length, then
  // decryption, then the record. 80 Base64 characters hold 60 bytes, still too short. A blank in
  // front is refused, although white space at the end is accepted.
  const std::vector<Case> cases = {
      {"garbage", "%%% hand edited %%%", Profile::ReadStatus::NotBase64, "not Base64"},
      {"leading blank", " " + line, Profile::ReadStatus::NotBase64, "not Base64"},
      {"empty", "", Profile::ReadStatus::TooShort, "too short"},
      {"truncated", line.substr(0, 80), Profile::ReadStatus::TooShort, "too short"},
      {"cut mid-block", line.substr(0, line.size() - 4), Profile::ReadStatus::WrongPassphraseOrDamaged,
       "wrong pass phrase or damaged"},
      {"array, not a record", engine::crypto::EncryptSaveText("[1,2]", "Ruto5907"), Profile::ReadStatus::NotARecord,
       "not a valid record (not a JSON object)"},
      {"wrong type", engine::crypto::EncryptSaveText(R"({"level":"2"})", "Ruto5907"), Profile::ReadStatus::NotARecord,
       "not a valid record (\"level\" is not a 32-bit integer)"},
      {"number beyond a double", engine::crypto::EncryptSaveText(R"({"nCoins":1e999})", "Ruto5907"),
       Profile::ReadStatus::NotARecord,
       "not a valid record (not JSON: number out of range at line 1, column 11 (at /nCoins))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(_dir / "save.dat", c.bytes);
    // The same literal phrase serves for the encrypted cases and must also be the one of the first
    // vector; otherwise the cases cut from its line would not test what their names say.
    const Profile::ReadResult read = Profile::ReadSaveFile(_dir / "save.dat", "Ruto5907");
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_FALSE(read.data.has_value());
  }

  EXPECT_EQ(Profile::ReadSaveFile(_dir / "absent.dat", "Ruto5907").status, Profile::ReadStatus::Missing);
  EXPECT_EQ(Profile::ReadSaveFile(_dir / "absent.dat", "Ruto5907").reason, "missing");
  // A device reads without end; a folder not at all.
  for (const fs::path& notAFile : {fs::path("/dev/zero"), _dir}) {
    const Profile::ReadResult read = Profile::ReadSaveFile(notAFile, "Ruto5907");
    EXPECT_EQ(read.status, Profile::ReadStatus::Unreadable) << notAFile;
    // rfind with position 0 asks whether the reason starts with this text; what follows names the
    // kind of file and differs between the two.
    EXPECT_EQ(read.reason.rfind("not readable: is ", 0), 0u) << read.reason;
  }

  // A wrong pass phrase fails either the padding check or, about once in 256, the JSON.
  WriteBytes(_dir / "save.dat", line);
  for (const char* wrong : {"ruto5907", "Ruto5908", ""}) {
    const Profile::ReadResult read = Profile::ReadSaveFile(_dir / "save.dat", wrong);
    // Either status is accepted because which check fails depends on the bytes the wrong key
    // happens to produce. Ok is never acceptable.
    EXPECT_TRUE(read.status == Profile::ReadStatus::WrongPassphraseOrDamaged ||
                read.status == Profile::ReadStatus::NotARecord)
        << wrong;
  }
}

TEST_F(SaveFileTest, TrailingWhiteSpaceOfAHandEditedFileIsIgnored) {
  const auto& vector = SaveVectors().at(0);
  // A Unix line end, a Windows line end, and a mix of blanks, a tab and empty lines.
  for (const char* tail : {"\n", "\r\n", " \t\n\n"}) {
    WriteBytes(_dir / "save.dat", vector.at("base64").get<std::string>() + tail);
    const Profile::ReadResult read = Profile::ReadSaveFile(_dir / "save.dat", "Ruto5907");
    ASSERT_EQ(read.status, Profile::ReadStatus::Ok) << read.reason;
    EXPECT_EQ(read.data->ToJson(), vector.at("plaintext").get<std::string>());
  }
}

TEST_F(SaveFileTest, WriteReplacesTheFileWithOneBase64Line) {
  UserData data;
  data.nCoins = 1234;
  data.skins = {"Boy", "Ninja"};
  const fs::path path = _dir / "save.dat";
  WriteBytes(path, "old contents");
  std::string error;
  ASSERT_TRUE(Profile::WriteSaveFile(path, data, "pass", &error)) << error;

  const std::string bytes = ReadBytes(path);
  // The allowed set has no line break, so this also proves that the file is a single line without
  // an end mark.
  EXPECT_EQ(bytes.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  // Decrypting through Security checks the written bytes without relying on ReadSaveFile, which is
  // tried separately below.
  EXPECT_EQ(Security::Decrypt(bytes, "pass"), data.ToJson());
  const Profile::ReadResult read = Profile::ReadSaveFile(path, "pass");
  ASSERT_EQ(read.status, Profile::ReadStatus::Ok);
  EXPECT_EQ(*read.data, data);
  // Nothing but the save file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 1);

  // A folder that cannot exist: a plain file stands where it would be.
  EXPECT_FALSE(Profile::WriteSaveFile(path / "save.dat", data, "pass", &error));
  EXPECT_FALSE(error.empty());
  // The failed write has not harmed the save that stands in the way.
  EXPECT_EQ(ReadBytes(path), bytes);
}
