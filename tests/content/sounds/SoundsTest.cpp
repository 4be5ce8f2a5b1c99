/*
 * Registers the game's sounds and checks the finished samples for length, loudness, clean endings
 * and a smooth music loop, then encodes a tiny clip as WAV and reads its bytes back. Clips are
 * fetched by name, so registration has to come first. Stereo samples are interleaved, and the loop
 * checks step through them two at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/sounds/Sounds.h"
#include "content/sounds/WavWriter.h"
#include "engine/audio/AudioClip.h"

namespace {

// Measures average loudness over samples from up to but not including to; an empty range gives 0
// instead of dividing by zero. The values 0.5 and -0.5 give 0.5, as squaring drops the sign.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? static_cast<float>(std::sqrt(sum / double(to - from))) : 0.0f;
}

TEST(Sounds, EveryClipIsThereWithItsLengthAndAHealthyLevel) {
  content::RegisterSounds();
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
    int channels;
  };
  const Case cases[] = {
      {"fire", 0.08f, 0.25f, 1},  {"run", 0.25f, 0.6f, 1},   {"green", 0.3f, 1.0f, 1},
      {"upgrade", 0.3f, 1.0f, 1}, {"win", 1.0f, 2.5f, 1},    {"lose", 1.0f, 2.5f, 1},
      {"merge", 0.15f, 0.5f, 1},  {"music", 8.0f, 16.0f, 2},
  };
  // An exact count means that a newly registered sound fails here until it gets a row of its own.
  ASSERT_EQ(content::SoundNames().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AudioClipPtr clip = engine::AudioClips::Get(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_GE(clip->Length(), c.minSeconds);
    EXPECT_LE(clip->Length(), c.maxSeconds);
    const auto& s = clip->Samples();
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    // The peak alone would accept one loud click in a silent clip; the average over the whole clip
    // does not.
    EXPECT_GT(Rms(s, 0, s.size()), 0.03f);
    // Effects end in silence, so the last sample does not click.
    if (c.channels == 1) {
      EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
  }
}

TEST(Sounds, MusicLoopsWithoutASeam) {
  content::RegisterSounds();
  engine::AudioClipPtr music = engine::AudioClips::Get("music");
  ASSERT_NE(music, nullptr);
  const auto& s = music->Samples();
  const size_t frames = music->Frames();
  for (size_t ch = 0; ch < 2; ++ch) {
    // The step from the last frame to the first is no bigger than steps inside the loop...
    float seam = std::fabs(s[ch] - s[(frames - 1) * 2 + ch]);
    float largestStep = 0;
    // Compares neighbouring frames of one channel. Taking neighbouring samples would measure left
    // against right.
    for (size_t i = 1; i < frames; ++i)
      largestStep = std::max(largestStep, std::fabs(s[i * 2 + ch] - s[(i - 1) * 2 + ch]));
    EXPECT_LE(seam, largestStep);
    EXPECT_LT(seam, 0.05f);
  }
  // ...and the loop does not fade out and back in.
  size_t tenth = 4410 * 2;
  // The window is 4410 frames of two samples each, a tenth of a second at 44100 Hz.
  EXPECT_GT(Rms(s, s.size() - tenth, s.size()), 0.02f);
  EXPECT_GT(Rms(s, 0, tenth), 0.02f);
}

TEST(Sounds, WavHasTheClipsFormatAndSamples) {
  auto clip = engine::AudioClip::Create("t", {0.0f, 1.0f, -1.0f, 0.5f}, 2, 22050);
  std::vector<uint8_t> wav = content::EncodeWav(*clip);
  // Four samples of two bytes follow the 44-byte header.
  ASSERT_EQ(wav.size(), 44u + 8u);
  // Bytes are joined lowest first, so the check does not depend on the byte order of the machine.
  auto u16 = [&](size_t at) { return uint32_t(wav[at] | wav[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
  EXPECT_EQ(u32(4), 44u);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u16(20), 1u);  // PCM
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), 22050u);
  // Two channels of two bytes make 4 bytes per frame.
  EXPECT_EQ(u32(28), 22050u * 4);
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(int16_t(u16(46)), 32767);
  // Scaling is symmetric, so -1 becomes -32767 and not -32768.
  EXPECT_EQ(int16_t(u16(48)), -32767);
  // Half of 32767 is 16383.5, so this value shows rounding; cutting off would give 16383.
  EXPECT_EQ(int16_t(u16(50)), 16384);
}

}  // namespace
