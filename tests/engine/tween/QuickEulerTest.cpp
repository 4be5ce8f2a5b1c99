// The rotation tweens' own Euler-to-rotation must agree with math::Euler, sign included (a tween
// lands on math::Euler's value at its end, and must not flip on the way), over every quadrant and
// for the many turns that spinning tweens reach.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/QuickEuler.h"

namespace engine {
namespace {

TEST(QuickEuler, MatchesMathEuler) {
  struct Range {
    float limit;
    float step;
    float tolerance;
  };
  for (const Range& range : {Range{400, 7.3f, 2e-6f}, Range{20000, 613.7f, 2e-5f}}) {
    for (float x = -range.limit; x <= range.limit; x += range.step * 3)
      for (float y = -range.limit; y <= range.limit; y += range.step * 2)
        for (float z = -range.limit; z <= range.limit; z += range.step) {
          const Quaternion expected = math::Euler({x, y, z});
          const Quaternion actual = QuickEuler({x, y, z});
          for (int k = 0; k < 4; ++k)
            ASSERT_NEAR(actual[k], expected[k], range.tolerance) << x << ", " << y << ", " << z;
        }
  }
  // Quarter turns land on exact quadrant boundaries.
  for (float a : {-270.0f, -180.0f, -90.0f, 0.0f, 90.0f, 180.0f, 270.0f, 360.0f, 540.0f, 720.0f}) {
    const Quaternion expected = math::Euler({0, 0, a});
    const Quaternion actual = QuickEuler({0, 0, a});
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6f) << a;
  }
}

// Blocks of rotations go four at a time, the rest one by one: both must give QuickEuler's values
// in w, x, y, z order.
TEST(QuickEuler, BlocksMatchOneByOne) {
  constexpr size_t kCount = 7;
  float degrees[kCount * 3];
  for (size_t i = 0; i < kCount * 3; ++i) degrees[i] = -700.0f + 97.3f * static_cast<float>(i);
  float wxyz[kCount * 4];
  QuickEulerBlock(degrees, wxyz, kCount);
  for (size_t i = 0; i < kCount; ++i) {
    const Quaternion q = QuickEuler({degrees[i * 3], degrees[i * 3 + 1], degrees[i * 3 + 2]});
    const float expected[4] = {q.w, q.x, q.y, q.z};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(wxyz[i * 4 + k], expected[k], 1e-6f) << i << ", " << k;
  }
}

}  // namespace
}  // namespace engine
