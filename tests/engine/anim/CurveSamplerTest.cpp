// The animator's sampling shortcuts must give exactly what plain sampling gives: a rotation
// blended from a precomputed span, and a key lookup that starts from wherever the last one ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/CurveSampler.h"

namespace engine {
namespace {

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CurveSamplerTest, SpanSlerpMatchesGlmBitForBit) {
  std::vector<std::pair<Quaternion, Quaternion>> pairs = {
      {math::Identity(), math::Euler({0, 90, 0})},
      {math::Euler({10, 20, 30}), -math::Euler({12, 18, 33})},  // the other hemisphere: taken the short way
      {math::Euler({0, 45, 0}), math::Euler({0, 45.0001f, 0})},  // so close the blend is linear
      {math::Euler({38, 0, 0}), math::Euler({-38, 0, 0})},
      {math::Identity(), math::Identity()},
  };
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * 360.0f - 180.0f;
  };
  for (int i = 0; i < 200; ++i)
    pairs.push_back({math::Euler({next(), next(), next()}), math::Euler({next(), next(), next()})});
  for (const auto& [from, to] : pairs) {
    const SlerpSpan span = MakeSlerpSpan(from, to);
    for (float a : {0.0f, 1e-6f, 0.1f, 1.0f / 3, 0.5f, 0.77f, 0.999999f, 1.0f}) {
      const Quaternion want = glm::slerp(from, to, a), got = Slerp(from, span, a);
      EXPECT_TRUE(SameBits(want, got)) << "a=" << a;
    }
  }
}

TEST(CurveSamplerTest, AnyCursorFindsTheSegmentASearchWouldFind) {
  // Repeated times (a jump in the curve) included.
  std::vector<Keyframe<Vector3>> keys;
  for (float t : {0.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 1.0f, 2.0f}) keys.push_back({t, Vector3(t)});
  for (float s : {0.01f, 0.25f, 0.3f, 0.4999f, 0.5f, 0.6f, 0.75f, 1.5f, 1.99f}) {
    auto it = std::upper_bound(keys.begin(), keys.end(), s, [](float t, const auto& k) { return t < k.time; });
    const size_t want = static_cast<size_t>(it - keys.begin()) - 1;
    for (uint32_t start : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u, 100u, kNoCursor}) {
      uint32_t cursor = start;
      EXPECT_EQ(FindSegment(keys, s, cursor), want) << "seconds " << s << ", cursor " << start;
      EXPECT_EQ(cursor, want);
    }
  }
}

TEST(CurveSamplerTest, PlayingForwardLoopingAndJumpingBackSamplesAsTheClipDoes) {
  AnimationClip clip;
  for (int k = 0; k <= 8; ++k) {
    const float t = 0.1f * static_cast<float>(k);
    clip.RotationEuler("Arm", t, {k % 2 ? 40.0f : -40.0f, 5.0f * static_cast<float>(k), 0});
    clip.Position("Arm", t, {0, k % 2 ? 1.0f : 0.9f, 0});
  }
  clip.Check("test");
  const TransformCurve& c = clip.curves[0];
  const std::vector<SlerpSpan> spans = MakeSlerpSpans(c.rotation);
  ASSERT_EQ(spans.size(), c.rotation.size() - 1);
  uint32_t rotCursor = 0, posCursor = 0, inlineRotCursor = 0, inlinePosCursor = 0;
  // Three loops at an uneven frame time, then jumps back, past the ends and onto keys exactly
  // (where the segment's blend at fraction 0 need not give the key's own bits).
  std::vector<float> times;
  for (float t = 0; t < 2.4f; t += 0.0137f) times.push_back(std::fmod(t, 0.8f));
  for (float t : {0.55f, 0.05f, -1.0f, 0.0f, 0.8f, 3.0f, 0.45f, 0.15f, 0.2f, 0.3f, 0.3001f, 0.4f, 0.7f})
    times.push_back(t);
  for (float s : times) {
    const Quaternion rotation = AnimationClip::Sample(c.rotation, s);
    const Vector3 position = AnimationClip::Sample(c.position, s);
    EXPECT_TRUE(SameBits(SampleKeys(c.rotation, spans, s, rotCursor), rotation)) << s;
    EXPECT_EQ(SampleKeys(c.position, s, posCursor), position) << s;
    EXPECT_TRUE(SameBits(SampleKeysInline(c.rotation, spans, s, inlineRotCursor), rotation)) << s;
    EXPECT_EQ(SampleKeysInline(c.position, s, inlinePosCursor), position) << s;
  }
}

}  // namespace
}  // namespace engine
