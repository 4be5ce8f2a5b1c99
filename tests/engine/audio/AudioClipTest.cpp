/*
 * Checks clips whose samples come from a callback rather than being handed over. Their length
 * follows from the declared frames and rate, the callback runs when Samples() is first called, and
 * concurrent readers get the same vector. Impossible declarations throw at creation, while a wrong
 * sample count shows only on reading.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;

TEST(AudioClip, ADeferredClipIsTimedBeforeItsSamplesAreMadeAndMakesThemOnce) {
  std::atomic<int> renders{0};
  auto clip = AudioClip::CreateDeferred("tone", 4410, 2, 44100, [&renders] {
    ++renders;
    return std::vector<float>(8820, 0.25f);
  });
  EXPECT_EQ(clip->Frames(), 4410u);
  // 4410 frames at 44100 a second last 0.1 s; the second channel doubles the samples to 8820, not
  // the length.
  EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
  EXPECT_EQ(renders.load(), 0);

  // Several readers at once: one render, one set of samples for all.
  std::vector<std::thread> readers;
  std::vector<const std::vector<float>*> seen(4);
  for (size_t i = 0; i < seen.size(); ++i)
    readers.emplace_back([&, i] { seen[i] = &clip->Samples(); });
  for (auto& t : readers) t.join();
  EXPECT_EQ(renders.load(), 1);
  for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(seen[0]->size(), 8820u);
}

TEST(AudioClip, ADeferredClipThatRendersTheWrongLengthSaysSoAndNames) {
  auto clip = AudioClip::CreateDeferred("short", 100, 1, 44100, [] { return std::vector<float>(99); });
  try {
    clip->Samples();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("'short'"), std::string::npos) << e.what();
  }
  EXPECT_THROW(AudioClip::CreateDeferred("none", 1, 1, 44100, nullptr), std::invalid_argument);
  // Three samples would fit one frame of three channels, so it is the channel count that is
  // refused.
  EXPECT_THROW(AudioClip::CreateDeferred("odd", 1, 3, 44100, [] { return std::vector<float>(3); }),
               std::invalid_argument);
}

}  // namespace
