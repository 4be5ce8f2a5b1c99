// The sound player on the null audio backend, which records every sound it is asked to start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/sounds/Sounds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/services/Preference.h"
#include "game/services/SoundManager.h"

namespace Kelvana {
namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::NullAudioBackend;

// Samples are counted at 44100 a second, so 0.2 s gives 8820 zeros. The tests depend on the clip's
// name and length, not on its content.
AudioClipPtr Silence(const std::string& name, double seconds) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.0f));
}

// The process id keeps test runs that go on at the same time apart. Clearing the directory first
// matters because the sound switches are saved settings, and old ones would change what is heard.
struct TempDataDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("kelvana-sound-" + std::to_string(::getpid()));
  TempDataDir() {
    std::filesystem::remove_all(path);
    engine::Application::SetPersistentDataPath(path.string());
  }
  ~TempDataDir() { std::filesystem::remove_all(path); }
};

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AudioBackend::Install(nullptr);
  }
  // A manager with its own clip list, as a scene would set it up before the object wakes.
  SoundManager* MakeManager(std::vector<AudioClipPtr> clips, int existingPlayers = 0) {
    engine::GameObject* go = engine::GameObject::Create("Sound");
    // On an active object the manager would wake inside AddComponent, with its clip list still
    // empty.
    go->SetActive(false);
    // These go on before the manager so that it finds them when it wakes.
    for (int i = 0; i < existingPlayers; ++i) go->AddComponent<AudioSource>();
    auto* m = go->AddComponent<SoundManager>();
    m->clips = std::move(clips);
    go->SetActive(true);
    EXPECT_EQ(SoundManager::Instance(), m);
    return m;
  }
  SoundManager* MakeManager() { return MakeManager({fire, merge, music}); }
  void Advance(double seconds) {
    // Rounds to whole frames: 0.25 s is 15 frames.
    for (long n = std::lround(seconds * 60); n > 0; --n) world.Frame(1.0 / 60);
  }
  // A reference to the live history, which keeps growing as later sounds start.
  const std::vector<NullAudioBackend::Played>& Heard() { return NullAudioBackend::Installed()->History(); }
  std::vector<std::string> HeardClips() {
    std::vector<std::string> names;
    for (const auto& p : Heard()) names.push_back(p.clip);
    return names;
  }

  TempDataDir data;  // outlives the world, which writes the settings when it shuts down
  engine::Runtime world;
  AudioClipPtr fire = Silence("fire", 0.2);
  AudioClipPtr merge = Silence("merge", 0.5);
  AudioClipPtr music = Silence("music", 2.0);
};

TEST_F(SoundManagerTest, FindsTheGamesSoundsByNameWhenNoListIsGiven) {
  content::RegisterSounds();
  // No manager is made by hand here: the static calls have to get one themselves, and it finds its
  // clips among the registered sounds. The unknown name leaves no entry in the history.
  SoundManager::PlaySfx("fire");
  SoundManager::PlaySfx("no such sound");
  SoundManager::PlayMusic("merge");
  EXPECT_EQ(HeardClips(), (std::vector<std::string>{"fire", "merge"}));
  EXPECT_TRUE(Heard()[0].oneShot);   // an effect on the shared player
  EXPECT_FALSE(Heard()[1].oneShot);  // the music player's own clip
}

TEST_F(SoundManagerTest, EffectsSwitchSilencesEffectsButNotTheMergeOnTheMusicChannel) {
  SoundManager* m = MakeManager();
  Preference::SetSfxOn(false);
  SoundManager::PlaySfx("fire");
  // Both ways of playing an effect are tried, with and without a pitch, because they use different
  // players and the switch has to stop both.
  SoundManager::PlaySfx("fire", 1.5f);
  EXPECT_TRUE(Heard().empty());
  SoundManager::PlayMusic("merge");
  EXPECT_EQ(HeardClips(), std::vector<std::string>{"merge"});
  EXPECT_TRUE(m->MusicPlayer()->IsPlaying());
}

TEST_F(SoundManagerTest, MusicSwitchOffStopsTheMusicAndSilencesLaterMerges) {
  SoundManager* m = MakeManager();
  SoundManager::PlayMusic("music", true);
  Preference::SetMusicOn(false);
  // The default of -1 tells a stored 0 from a setting that was never written.
  EXPECT_EQ(engine::SettingsStore::GetInt("Music", -1), 0);
  EXPECT_FALSE(m->MusicPlayer()->IsPlaying());
  SoundManager::PlayMusic("merge");
  // Resuming with the switch off must start nothing either, so the history still holds the one
  // start from before.
  SoundManager::ResumeMusic();
  EXPECT_EQ(HeardClips(), std::vector<std::string>{"music"});

  Preference::SetMusicOn(true);  // resumes the clip it had
  EXPECT_TRUE(m->MusicPlayer()->IsPlaying());
  // Resuming counts as a new start of the same clip, hence the second entry.
  EXPECT_EQ(HeardClips(), (std::vector<std::string>{"music", "music"}));
}

TEST_F(SoundManagerTest, PlayMusicOfThePlayingClipOnlyChangesItsLoopAndAnUnknownKeyChangesNothing) {
  SoundManager* m = MakeManager();
  AudioSource* player = m->MusicPlayer();
  SoundManager::PlayMusic("music");
  // Half way through the two-second clip, so it is still playing when it is asked for again.
  Advance(1.0);
  SoundManager::PlayMusic("music", true);
  EXPECT_EQ(Heard().size(), 1u);  // not restarted
  EXPECT_TRUE(player->Loop());
  SoundManager::PlayMusic("no such clip");
  EXPECT_EQ(player->Clip(), music);
  EXPECT_TRUE(player->IsPlaying());
  // Four seconds in all, twice the length of the clip, so only the loop flag set by the second
  // call can keep it playing.
  Advance(3.0);
  EXPECT_TRUE(player->IsPlaying());  // still looping
  SoundManager::PlayMusic("merge");
  EXPECT_EQ(player->Clip(), merge);
  // A new clip takes the loop flag of its own call, which is off by default, and does not inherit
  // the one set for the old clip.
  EXPECT_FALSE(player->Loop());
}

TEST_F(SoundManagerTest, PitchedEffectsUsePooledPlayersThatReturnAfterTheClip) {
  SoundManager* m = MakeManager();
  SoundManager::PlaySfx("fire", 1.2f);
  SoundManager::PlaySfx("fire", 0.8f);
  ASSERT_EQ(Heard().size(), 2u);
  EXPECT_NE(Heard()[0].voice, Heard()[1].voice);
  EXPECT_FLOAT_EQ(Heard()[1].pitch, 0.8f);
  // The pending list holds the players free for reuse, so it is empty while both are sounding.
  EXPECT_TRUE(m->PendingPitchedSfxPlayers().empty());

  // 15 frames outlast the 0.2 s clip, after which both pooled players wait to be used again.
  Advance(0.25);
  ASSERT_EQ(m->PendingPitchedSfxPlayers().size(), 2u);
  EXPECT_EQ(m->PlayingPlayers().size(), 2u);  // the effect and music players only
  AudioSource* oldest = m->PendingPitchedSfxPlayers().front().Get();

  // A changed volume left on a free player must not carry over: taking it from the pool sets the
  // volume back to 1 and applies the new pitch.
  oldest->SetVolume(0.3f);
  SoundManager::PlaySfx("fire", 2.0f);
  EXPECT_EQ(m->PendingPitchedSfxPlayers().size(), 1u);
  EXPECT_EQ(m->PlayingPlayers().back(), oldest);  // muted with the others while it plays
  EXPECT_FLOAT_EQ(oldest->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(oldest->Pitch(), 2.0f);
  // The effect player, the music player and the two pooled ones.
  EXPECT_EQ(m->gameObject()->GetComponents<AudioSource>().size(), 4u);  // no new player

  Advance(0.25);
  EXPECT_EQ(m->PendingPitchedSfxPlayers().size(), 2u);
  // The player is taken from the front and comes back at the back, so the one that has waited
  // longest is used next.
  EXPECT_EQ(m->PendingPitchedSfxPlayers().back(), oldest);
  EXPECT_EQ(m->PlayingPlayers().size(), 2u);
}

TEST_F(SoundManagerTest, PauseMutesAndResumeRestoresEveryListedPlayer) {
  SoundManager* m = MakeManager();
  // Giving a pitch, even 1.0, takes a pooled player and not the shared effect player.
  SoundManager::PlaySfx("fire", 1.0f);
  Advance(0.25);
  SoundManager::PlaySfx("fire", 1.0f);  // a pooled player, listed while it plays
  ASSERT_EQ(m->PlayingPlayers().size(), 3u);
  // The music is silent before the pause, yet it ends at 1: Resume sets full volume on the listed
  // players and does not bring back the volume each had.
  m->MusicPlayer()->SetVolume(0);
  SoundManager::Pause();
  for (const auto& p : m->PlayingPlayers()) EXPECT_FLOAT_EQ(p->Volume(), 0.0f);
  SoundManager::Resume();
  for (const auto& p : m->PlayingPlayers()) EXPECT_FLOAT_EQ(p->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, CreationTakesTwoExistingPlayersOrAddsTwoNewOnes) {
  struct Case {
    int existing;
    size_t total;
  };
  // Below two existing players, two new ones are added and an existing one is left alone: 1
  // becomes 3. From two up nothing is added, and a third player stays unused.
  for (Case c : {Case{0, 2}, Case{1, 3}, Case{2, 2}, Case{3, 3}}) {
    SCOPED_TRACE(c.existing);
    engine::Runtime run;  // each case is a fresh start of the game, with no manager yet
    SoundManager* m = MakeManager({fire}, c.existing);
    auto players = m->gameObject()->GetComponents<AudioSource>();
    ASSERT_EQ(players.size(), c.total);
    // With one existing player, first is 1, so effects use players[1] and music players[2]. With
    // three, first is 0 and the pair is players[0] and players[1].
    size_t first = c.existing >= 2 ? 0 : static_cast<size_t>(c.existing);
    EXPECT_EQ(m->SfxPlayer(), players[first]);
    EXPECT_EQ(m->MusicPlayer(), players[first + 1]);
  }
}

TEST_F(SoundManagerTest, TwoClipsWithOneNameAreAnErrorAtCreation) {
  // Must exist before the manager is made, because the error is logged while the manager wakes.
  // Clips are found by name, so two with one name could not be told apart.
  engine::LogCapture log;
  MakeManager({fire, Silence("fire", 1.0)});
  EXPECT_TRUE(log.Contains("two clips are called 'fire'"));
}

}  // namespace
}  // namespace Kelvana
