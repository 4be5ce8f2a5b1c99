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

}  // namespace
}  // namespace engine
