// The profile component: loading, repairs, the per-frame save and the static properties.

#include "game/services/Profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "game/services/Security.h"
#include "game/shell/EventManager.h"
#include "tests/engine/platform/ScratchDir.h"

using Kelvana::EventManager;
using Kelvana::EventType;
using Kelvana::Profile;
using Kelvana::UserData;
namespace fs = std::filesystem;

namespace {

// The component's own phrase, so files the tests write can be opened by the profile and the other
// way round.
const std::string kPass(Profile::Passphase);

// Runs the profile inside a real Runtime on a private data folder. The profile loads at its first
// use and not in SetUp, so a test can plant a save file first and then trigger the load with any
// getter. Changes reach the disk when Frame is called, and the tests compare the file before and
// after.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() /
           ("kelvana-profile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    engine::Application::SetPersistentDataPath(_dir.string());
    _world = std::make_unique<engine::Runtime>();
  }
  void TearDown() override {
    // The runtime ends before its folder is deleted, so nothing it does while closing can bring
    // the folder back.
    _world.reset();
    fs::remove_all(_dir);
  }

  fs::path SavePath() const { return _dir / "save.dat"; }
  std::string FileBytes(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The record the save file holds now.
  UserData Saved() const {
    // Reads the file directly, past the running profile. If it cannot be read, the failure is
    // reported and a default record returned, so the test goes on without touching an empty
    // optional.
    const Profile::ReadResult read = Profile::ReadSaveFile(SavePath(), kPass);
    EXPECT_EQ(read.status, Profile::ReadStatus::Ok) << read.reason;
    return read.data.value_or(UserData{});
  }
  // Takes raw JSON so that tests can plant values a UserData could not hold, such as a text in
  // place of a number.
  void WriteRecordJson(const std::string& json) {
    std::ofstream(SavePath(), std::ios::binary) << Kelvana::Security::Encrypt(json, kPass);
  }
  void Frame() { _world->Frame(1.0 / 60); }
  // A new run of the game on the same data folder, its log captured afresh.
  void Restart() {
    // The old runtime ends while the old log capture is still in place, so its last messages do
    // not count towards the new run.
    _world.reset();
    _log.reset();
    _log.emplace();
    engine::Application::SetPersistentDataPath(_dir.string());
    _world = std::make_unique<engine::Runtime>();
  }

  // Built together with the fixture, and declared before _world: members are destroyed in reverse
  // order, so the capture outlasts the runtime.
  std::optional<engine::LogCapture> _log{std::in_place};
  fs::path _dir;
  std::unique_ptr<engine::Runtime> _world;
};

}  // namespace

TEST_F(ProfileTest, FirstStartCreatesARecordAndSavesItOnTheNextFrame) {
  // The first call creates the component and loads; with no file there, it starts a new record.
  Profile* profile = Profile::Instance();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(profile->Data().has_value());
  const UserData& data = *profile->Data();
  EXPECT_EQ(data.skins, std::vector<std::string>{"Boy"});
  EXPECT_EQ(profile->CurrentSkin(), "Boy");
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::LevelFireRate(), 1);
  EXPECT_EQ(Profile::LevelDmg(), 1);
  EXPECT_EQ(Profile::ShotCost(), 100);
  EXPECT_EQ(Profile::MeleeCost(), 100);
  EXPECT_EQ(Profile::CoinAmount(), 0);

  const auto firstTime = Profile::ParseFirstTime(data.firstTime);
  ASSERT_TRUE(firstTime.has_value()) << data.firstTime;
  // The clock moves on between the load and this check, so a few seconds of difference are
  // allowed.
  EXPECT_LE(std::chrono::abs(*firstTime - Profile::LocalNow()), std::chrono::seconds{5});
  EXPECT_EQ(Profile::FirstOpenTime(), *firstTime);

  // Creating the record just marks a save as pending; the file appears with the next frame.
  EXPECT_FALSE(fs::exists(SavePath()));
  Frame();
  ASSERT_TRUE(fs::exists(SavePath()));
  EXPECT_EQ(Saved(), data);
  // A missing file is a normal first start and must not be reported as an unreadable one.
  EXPECT_FALSE(_log->Contains("cannot read the save file"));
}

TEST_F(ProfileTest, LoadsTheSavedRecordAndLeavesAGoodFileAlone) {
  UserData data;
  data.nCoins = 4321;
  data.level = 7;
  data.skins = {"Boy", "Ninja"};
  data.currentSkin = 1;
  data.listShotFinish = {{2, 8}};
  data.listTeammateFinish = {{4, 16}};
  // Must come before the first getter below, since that call is what loads the file.
  ASSERT_TRUE(Profile::WriteSaveFile(SavePath(), data, kPass));
  const std::string before = FileBytes(SavePath());

  EXPECT_EQ(Profile::CoinAmount(), 4321);
  EXPECT_EQ(Profile::Level(), 7);
  EXPECT_EQ(Profile::Instance()->CurrentSkin(), "Ninja");
  EXPECT_EQ(Profile::ListSaveShotData(), data.listShotFinish);
  EXPECT_EQ(Profile::ListSaveTeammateData(), data.listTeammateFinish);
  EXPECT_EQ(Profile::Skins(), data.skins);
  // A record that needed no repair must not mark itself for saving.
  EXPECT_FALSE(Profile::Instance()->SavePending());
  // An empty first-start text reads as now.
  EXPECT_LE(std::chrono::abs(Profile::FirstOpenTime() - Profile::LocalNow()), std::chrono::seconds{5});

  Frame();
  Frame();
  EXPECT_EQ(FileBytes(SavePath()), before);  // a rewrite would show a fresh salt
}

TEST_F(ProfileTest, LoadRepairsEmptySkinsAndLevelAndSavesTheRepair) {
  // Level -3 becomes 1 and the empty list becomes Boy, which also resets index 2 to 0. The coins
  // are untouched, and keys left out keep their defaults.
  WriteRecordJson(R"({"nCoins":50,"level":-3,"skins":[],"currentSkin":2})");
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::Skins(), std::vector<std::string>{"Boy"});
  EXPECT_EQ(Profile::CurrentSkinIndex(), 0);
  EXPECT_EQ(Profile::CoinAmount(), 50);
  // A repair counts as a change, so the next frame writes the repaired record.
  EXPECT_TRUE(Profile::Instance()->SavePending());
  Frame();
  EXPECT_EQ(Saved(), *Profile::Instance()->Data());
}

TEST_F(ProfileTest, AnUnreadableSaveIsMovedAsideNotDestroyed) {
  // One file for each stage that can fail: Base64, decryption, a value of the wrong type, and a
  // number too large even under a key nobody reads.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"hand edited", "this is not a save\n"},
      {"other pass phrase", Kelvana::Security::Encrypt(R"({"nCoins":999})", kPass + "-other")},
      {"not a record", Kelvana::Security::Encrypt(R"({"nCoins":"999"})", kPass)},
      {"number beyond a double", Kelvana::Security::Encrypt(R"({"nCoins":5,"unknown":1e999})", kPass)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Restart();
    // A leftover from the previous case would push the next file to a numbered name, and the
    // comparison below would read the wrong one.
    fs::remove(_dir / "save.dat.bad");
    std::ofstream(SavePath(), std::ios::binary) << bytes;

    // This getter triggers the load, which fails, moves the file aside and starts a new record
    // with 0 coins.
    EXPECT_EQ(Profile::CoinAmount(), 0);
    EXPECT_EQ(FileBytes(_dir / "save.dat.bad"), bytes);
    EXPECT_FALSE(fs::exists(SavePath()));
    // Restart gave this case a capture of its own, so the count covers one load.
    EXPECT_EQ(_log->Count("cannot read the save file"), 1u);
    EXPECT_TRUE(_log->Contains("save.dat.bad"));
    EXPECT_FALSE(_log->Contains(kPass));

    Frame();
    EXPECT_EQ(Saved(), *Profile::Instance()->Data());
    // Saving the new record must leave the file moved aside as it was.
    EXPECT_EQ(FileBytes(_dir / "save.dat.bad"), bytes);
  }
}

TEST_F(ProfileTest, EveryUnreadableSaveInARowIsKept) {
  // A build with another pass phrase cannot read the player's save and starts afresh; the next
  // run of the normal build cannot read that fresh record either. Both must survive.
  const std::string coins = Kelvana::Security::Encrypt(R"({"nCoins":4321})", kPass + "-other");
  std::ofstream(SavePath(), std::ios::binary) << coins;
  // The position in this list matches the name on disk: the first is save.dat.bad, the second
  // save.dat.bad.1, the third save.dat.bad.2.
  std::vector<std::string> kept{coins};
  for (const char* garbage : {"garbage one", "garbage two"}) {
    // Loads the file planted before it, which moves that file aside. The garbage written at the
    // end of each round then waits for the load of the next one.
    EXPECT_EQ(Profile::CoinAmount(), 0);
    Frame();  // the fresh record is saved
    Restart();
    std::ofstream(SavePath(), std::ios::binary) << garbage;
    kept.push_back(garbage);
  }
  // The last load, for "garbage two", happens here after the loop.
  EXPECT_EQ(Profile::CoinAmount(), 0);
  EXPECT_EQ(FileBytes(_dir / "save.dat.bad"), kept[0]);
  EXPECT_EQ(FileBytes(_dir / "save.dat.bad.1"), kept[1]);
  EXPECT_EQ(FileBytes(_dir / "save.dat.bad.2"), kept[2]);
  EXPECT_TRUE(_log->Contains("moved it to '" + (_dir / "save.dat.bad.2").string() + "'"));
  // The oldest file is still a full save: under its own phrase it gives back the 4321 coins.
  const auto old = Profile::ReadSaveFile(_dir / "save.dat.bad", kPass + "-other");
  ASSERT_EQ(old.status, Profile::ReadStatus::Ok) << old.reason;
  EXPECT_EQ(old.data->nCoins, 4321);
}

TEST_F(ProfileTest, AnUnreadableSaveThatCannotBeMovedIsNeverWrittenOver) {
  // Room for "save.dat" in the folder, none for "save.dat.bad".
  const fs::path deep = engine::testing::DeepFolderBelow(_dir, 4086);
  engine::Application::SetPersistentDataPath(deep.string());
  const std::string bytes = "not a save, and it stays";
  std::ofstream(deep / "save.dat", std::ios::binary) << bytes;

  EXPECT_EQ(Profile::CoinAmount(), 0);
  EXPECT_EQ(_log->Count("cannot move it aside"), 1u);
  EXPECT_TRUE(_log->Contains((deep / "save.dat").string()));
  Profile::SetCoinAmount(12);
  Frame();
  EXPECT_EQ(Profile::CoinAmount(), 12) << "the run keeps its record in memory";
  Profile::Instance()->OnApplicationQuit();
  // A write that fails logs these words, so their absence shows that both the frame and the quit
  // skipped writing.
  EXPECT_FALSE(_log->Contains("not saved")) << "no write is even tried";
  EXPECT_EQ(FileBytes(deep / "save.dat"), bytes);
}

TEST_F(ProfileTest, SettersStoreAndSaveOncePerFrame) {
  Profile::Instance();
  Frame();  // the new record's own save
  const std::string fresh = FileBytes(SavePath());

  Profile::SetLevelFireRate(3);
  Profile::SetLevelDmg(4);
  Profile::SetShotCost(250);
  Profile::SetMeleeCost(175);
  Profile::SetPlayCount(9);
  EXPECT_EQ(FileBytes(SavePath()), fresh);  // nothing is written inside the frame of the change
  Frame();
  // Encryption uses a new salt each time, so even an unchanged record would give other bytes.
  // Equal bytes therefore mean that no write took place.
  const std::string once = FileBytes(SavePath());
  EXPECT_NE(once, fresh);
  const UserData saved = Saved();
  EXPECT_EQ(saved.levelFireRate, 3);
  EXPECT_EQ(saved.levelDmg, 4);
  EXPECT_EQ(saved.shotCost, 250);
  EXPECT_EQ(saved.meleeCost, 175);
  EXPECT_EQ(saved.playCount, 9);
  Frame();
  EXPECT_EQ(FileBytes(SavePath()), once);  // no change, no write
}

TEST_F(ProfileTest, LevelBelowTwoIsStoredAsOne) {
  // 0 and -5 are raised to 1, while 2 and 40 are stored as given.
  for (const auto& [set, want] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {40, 40}}) {
    Profile::SetLevel(set);
    EXPECT_EQ(Profile::Level(), want) << set;
  }
}

TEST_F(ProfileTest, SkinsSelectOnlyWhatIsUnlocked) {
  Profile* profile = Profile::Instance();
  Frame();
  // Unlocking adds the name at the end and selects it at once.
  Profile::UnlockSkin("Ninja");
  EXPECT_EQ(Profile::Skins(), (std::vector<std::string>{"Boy", "Ninja"}));
  EXPECT_EQ(profile->CurrentSkin(), "Ninja");
  EXPECT_TRUE(profile->SavePending());
  Frame();

  Profile::UnlockSkin("Boy");  // already there: nothing changes, not even the selection
  Profile::UnlockSkin("");
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);
  EXPECT_EQ(Profile::Skins()->size(), 2u);
  EXPECT_FALSE(profile->SavePending());

  // With two skins the valid indexes are 0 and 1. Others are ignored: they are not clamped, and
  // they mark no save.
  for (int bad : {-1, 2, 99}) Profile::SetCurrentSkinIndex(bad);
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);
  EXPECT_FALSE(profile->SavePending());
  Profile::SetCurrentSkinIndex(0);
  EXPECT_EQ(profile->CurrentSkin(), "Boy");

  // Selecting by name does not unlock: an unknown name leaves the selection alone.
  profile->SetCurrentSkin("Pirate");
  EXPECT_EQ(profile->CurrentSkin(), "Boy");
  profile->SetCurrentSkin("Ninja");
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);
  Frame();
  EXPECT_EQ(Saved().currentSkin, 1);
}

TEST_F(ProfileTest, CoinsAnnounceEveryChangeAndVipNeverSaves) {
  int coinEvents = 0, vipEvents = 0;
  const auto onCoins = EventManager::MakeCallback([&](const std::any&) { ++coinEvents; });
  const auto onVip = EventManager::MakeCallback([&](const std::any&) { ++vipEvents; });
  EventManager::Subscribe(EventType::CoinAmountChanged, onCoins);
  EventManager::Subscribe(EventType::VipChanged, onVip);
  Profile::Instance();
  Frame();
  const std::string before = FileBytes(SavePath());

  Profile::SetVip(true);
  Profile::SetVip(true);  // same value: no event
  EXPECT_TRUE(Profile::Vip());
  // The VIP flag lives in memory and is no part of the saved record, so changing it needs no
  // write.
  EXPECT_FALSE(Profile::Instance()->SavePending());
  Frame();
  EXPECT_EQ(vipEvents, 1);
  EXPECT_EQ(FileBytes(SavePath()), before);

  Profile::SetCoinAmount(10);
  Profile::SetCoinAmount(25);
  Frame();
  const std::string after = FileBytes(SavePath());
  EXPECT_EQ(Saved().nCoins, 25);
  Frame();
  // Checked after the second frame: the two coin changes make two events, and these come out one
  // per frame.
  EXPECT_EQ(coinEvents, 2);  // one event per frame
  EXPECT_EQ(FileBytes(SavePath()), after);
}

TEST_F(ProfileTest, AFailedWriteIsNotRetriedUntilTheNextChange) {
  Profile::Instance();
  Frame();
  // The data folder turns into a place where nothing can be written.
  const fs::path blocked = _dir / "blocked";
  std::ofstream(blocked) << "a file, not a folder";
  // The folder is looked up when saving, so the switch takes effect without a restart. Its parent
  // is a plain file, so the folder cannot be created.
  engine::Application::SetPersistentDataPath((blocked / "data").string());
  Profile::SetCoinAmount(77);
  Frame();
  EXPECT_TRUE(_log->Contains("Profile: not saved"));
  // The pending mark is cleared even though the write failed; otherwise each frame would try and
  // log again.
  EXPECT_FALSE(Profile::Instance()->SavePending());
  EXPECT_EQ(Profile::CoinAmount(), 77);  // memory stays authoritative

  engine::Application::SetPersistentDataPath(_dir.string());
  Frame();
  // The folder works again, but nothing has changed since, so the file still holds the first save
  // with 0 coins and not 77.
  EXPECT_EQ(Saved().nCoins, 0);
  Profile::SetCoinAmount(78);
  Frame();
  // The next change writes the whole record from memory.
  EXPECT_EQ(Saved().nCoins, 78);
}

TEST_F(ProfileTest, APendingSaveIsWrittenWhenTheApplicationPausesNotWhenItResumes) {
  Profile* profile = Profile::Instance();
  Frame();
  Profile::SetCoinAmount(40);
  // False means the application resumes: the save stays pending and the file keeps its old value.
  profile->OnApplicationPause(false);
  EXPECT_TRUE(profile->SavePending());
  EXPECT_EQ(Saved().nCoins, 0);
  // Pausing writes at once, without waiting for a frame, since an application in the background
  // may never get another one.
  profile->OnApplicationPause(true);
  EXPECT_FALSE(profile->SavePending());
  EXPECT_EQ(Saved().nCoins, 40);
}

TEST_F(ProfileTest, APendingSaveIsWrittenAtQuitAndNothingWorksAfter) {
  Profile::Instance();
  Frame();
  Profile::SetCoinAmount(500);
  Profile::SetLevel(3);
  // No frame runs after the two setters, so it is the shutdown that has to write them.
  _world->Shutdown();
  EXPECT_EQ(Saved().nCoins, 500);
  EXPECT_EQ(Saved().level, 3);

  // Gone for good: defaults, and setters do nothing.
  EXPECT_EQ(Profile::Instance(), nullptr);
  EXPECT_EQ(Profile::CoinAmount(), 0);
  EXPECT_EQ(Profile::Level(), 1);
  // These fallbacks belong to the getters and are not a default record: here the fire rate is 0,
  // while a new record has 1.
  EXPECT_EQ(Profile::LevelFireRate(), 0);
  EXPECT_EQ(Profile::ShotCost(), 100);
  // Lists come back as an empty optional, which a caller can tell apart from a list without
  // entries.
  EXPECT_FALSE(Profile::Skins().has_value());
  EXPECT_FALSE(Profile::ListSaveShotData().has_value());
  Profile::SetCoinAmount(1);
  Profile::UnlockSkin("Ninja");
  EXPECT_EQ(Saved().nCoins, 500);
}
