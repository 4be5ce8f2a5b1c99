// The device backend on SDL's dummy driver: no sound card needed, the mixer still runs in real
// time on its own thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Selects the dummy driver for one scope. It must be built before the backend is created, because
// SDL reads the variable when it opens audio. Declared ahead of the world, it is destroyed after
// it, so the sources are gone before the device backend is replaced.
class DummyAudioDriver {
 public:
  DummyAudioDriver() {
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, hadOld_ = true;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~DummyAudioDriver() {
    AudioBackend::Install(nullptr);
    if (hadOld_)
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// Polls every 5 ms, since the mixer's thread finishes at a moment the test cannot step to. The
// condition is tested before the deadline, so success returns at once and the limit costs time
// only on failure.
template <class Fn>
bool Within(double seconds, Fn done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SdlMixerBackend, PlaysStopsAndLoopsOnTheDummyDriver) {
  DummyAudioDriver driver;
  auto backend = CreateSdlMixerBackend();
  if (!backend) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  AudioBackend::Install(std::move(backend));

  Runtime world;
  auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  std::vector<float> tone(4410);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 50 % 2) ? 0.2f : -0.2f;
  auto beep = AudioClip::Create("beep", tone);  // 0.1 s

  source->SetClip(beep);
  source->SetPitch(1.7f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(Within(3, [&] { return !source->IsPlaying(); }));

  for (int i = 0; i < 100; ++i) source->PlayOneShot(beep, 0.3f);  // more than the channel cap
  EXPECT_GT(source->OneShotsPlaying(), 0);
  EXPECT_TRUE(Within(3, [&] { return source->OneShotsPlaying() == 0; }));

  source->Play();
  source->SetLoop(true);
  // Real time has to pass here, as Frame does not drive the mixer. At pitch 1.7 a pass takes about
  // 0.06 s, so a sound without the loop would be long over.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  world.Frame(0.3);
  EXPECT_TRUE(source->IsPlaying());
  source->SetLoop(false);  // ends at the end of the pass under way
  EXPECT_TRUE(Within(3, [&] { return !source->IsPlaying(); }));

  source->SetLoop(true);
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace engine
