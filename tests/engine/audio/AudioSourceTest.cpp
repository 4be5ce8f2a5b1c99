// The null backend keeps the same states a sound device would, on the engine's real-time clock.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// The tests care about how long a clip lasts, not how it sounds: 0.5 s becomes 22050 zero samples.
AudioClipPtr Silence(const std::string& name, double seconds) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.0f));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // Runs before the source is added, so no backend left by another test is in use. The history
  // test counts on an empty history from here.
  void SetUp() override {
    AudioBackend::Install(nullptr);
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  }
  // Rounds to the nearest whole frame, so a product that lands just under an integer does not lose
  // one: 0.45 s is 27 frames.
  void Advance(double seconds) {
    for (long n = std::lround(seconds * 60); n > 0; --n) world.Frame(1.0 / 60);
  }

  Runtime world;
  // Belongs to its GameObject, not to the fixture; once that object is destroyed this pointer must
  // not be used.
  AudioSource* source = nullptr;
  AudioClipPtr half = Silence("half", 0.5);
  AudioClipPtr tick = Silence("tick", 0.1);
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOverPitch) {
  struct Case {
    float pitch;
    double seconds;
  };
  // At pitch 1 the checks fall at 27 frames (0.45 s) and 33 frames (0.55 s), either side of the
  // 0.5 s end; the margins leave room for rounding to frames.
  for (Case c : {Case{1, 0.5}, Case{2, 0.25}, Case{0.5, 1.0}}) {
    SCOPED_TRACE(c.pitch);
    source->SetClip(half);
    source->SetPitch(c.pitch);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Advance(c.seconds * 0.9);
    EXPECT_TRUE(source->IsPlaying());
    Advance(c.seconds * 0.2);
    EXPECT_FALSE(source->IsPlaying());
  }
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndEndsItsPassWhenLoopIsCleared) {
  source->SetClip(half);
  source->Play();
  source->SetLoop(true);  // set after Play, as the game's music player does
  Advance(10.1);
  EXPECT_TRUE(source->IsPlaying());

  source->SetLoop(false);  // 0.1 s into a pass: it plays to 10.5 s, then stops
  // Reaches 10.4 s, just short of the end of the pass; the next 0.2 s crosses it.
  Advance(0.3);
  EXPECT_TRUE(source->IsPlaying());
  Advance(0.2);
  EXPECT_FALSE(source->IsPlaying());

  source->SetLoop(true);
  source->Play();
  Advance(1);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheAssignedClip) {
  source->SetClip(half);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(tick);
  source->PlayOneShot(tick, 0.5f);
  EXPECT_TRUE(source->IsPlaying());
  // The looping clip is not part of this count.
  EXPECT_EQ(source->OneShotsPlaying(), 2);
  // Outlasts both 0.1 s ticks, while the loop goes on.
  Advance(0.2);
  EXPECT_EQ(source->OneShotsPlaying(), 0);
  EXPECT_TRUE(source->IsPlaying());

  // Changing the clip stops the assigned sound only; Stop ends everything.
  source->PlayOneShot(tick);
  source->SetClip(tick);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->OneShotsPlaying(), 1);
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->OneShotsPlaying(), 0);

  // A one-shot alone does not make the source read as playing.
  source->SetClip(nullptr);
  source->PlayOneShot(half);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, HistoryRecordsVolumeMuteAndPitch) {
  NullAudioBackend* backend = NullAudioBackend::Installed();
  ASSERT_NE(backend, nullptr);
  source->SetVolume(0.5f);
  source->SetPitch(1.5f);
  // Played before the mute, so its entry must keep the volume it started with: source 0.5 times
  // one-shot 0.5 is 0.25. The muted clip after it is recorded at 0.
  source->PlayOneShot(tick, 0.5f);
  source->SetMute(true);
  source->SetClip(half);
  source->Play();
  ASSERT_EQ(backend->History().size(), 2u);
  EXPECT_EQ(backend->History()[0].clip, "tick");
  EXPECT_TRUE(backend->History()[0].oneShot);
  EXPECT_FLOAT_EQ(backend->History()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(backend->History()[0].pitch, 1.5f);
  EXPECT_EQ(backend->History()[1].clip, "half");
  EXPECT_FALSE(backend->History()[1].oneShot);
  EXPECT_FLOAT_EQ(backend->History()[1].volume, 0.0f);
  // Muted is still playing, as on a real device.
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, HistoryKeepsTheLatestSoundsWithinItsLimit) {
  // A session of hours would otherwise keep every sound it ever played.
  NullAudioBackend* backend = NullAudioBackend::Installed();
  ASSERT_NE(backend, nullptr);
  const size_t played = NullAudioBackend::kHistoryLimit * 3 + 7;
  // Only the last sound is "half", so finding it at the back proves that the oldest entries are
  // dropped, not the newest. The total passes the limit several times over, so trimming has to
  // work repeatedly.
  for (size_t i = 0; i < played; ++i) source->PlayOneShot(i + 1 == played ? half : tick);
  ASSERT_LE(backend->History().size(), NullAudioBackend::kHistoryLimit);
  EXPECT_GE(backend->History().size(), NullAudioBackend::kHistoryLimit / 2);
  EXPECT_EQ(backend->History().back().clip, "half");
  // A vector keeps its storage when elements are erased, so the size alone would not show that
  // memory stays bounded.
  EXPECT_LE(backend->History().capacity(), NullAudioBackend::kHistoryLimit);
}

TEST_F(AudioSourceTest, FollowsItsObjectsLifecycle) {
  source->SetClip(half);
  source->SetLoop(true);
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  {
    LogCapture log;
    // On an inactive object Play leaves a log line and starts nothing.
    source->Play();
    EXPECT_TRUE(log.Contains("not active and enabled"));
  }
  EXPECT_FALSE(source->IsPlaying());
  source->gameObject()->SetActive(true);  // play on awake
  EXPECT_TRUE(source->IsPlaying());

  NullAudioBackend* backend = NullAudioBackend::Installed();
  size_t voices = backend->VoiceCount();
  GameObject::Destroy(source->gameObject());
  // Destroy only marks the object; its voice is released when this frame ends.
  world.Frame(1.0 / 60);
  EXPECT_EQ(backend->VoiceCount(), voices - 1);
}

TEST_F(AudioSourceTest, ANewBackendStartsSourcesAfresh) {
  source->SetClip(half);
  source->SetLoop(true);
  source->Play();
  AudioBackend::Install(std::make_unique<NullAudioBackend>());
  // The sound went with the old backend, and the source does not restart it by itself.
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Four lengths of the 0.5 s clip, so only looping can keep it playing.
  Advance(2);
  EXPECT_TRUE(source->IsPlaying());  // the loop flag carried over to the new voice
}

}  // namespace
}  // namespace engine
