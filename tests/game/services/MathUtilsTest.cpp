/*
 * Checks how MathUtils::Clamp360 wraps an angle in degrees, with finite angles in one test and
 * infinite or NaN ones in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/services/MathUtils.h"

namespace Kelvana {
namespace {

TEST(MathUtilsTest, Clamp360BringsAnglesIntoZeroTo360ByWholeTurns) {
  struct Case {
    float angle, expected;
  };
  // Both ends of the range are kept: 725 loses two turns and gives 5, but 720 stops at 360 and
  // -360 at 0.
  for (Case c : {Case{-30, 330}, Case{725, 5}, Case{360, 360}, Case{720, 360}, Case{0, 0}, Case{-360, 0},
                 Case{-725, 355}, Case{359.5f, 359.5f}, Case{1e9f, std::fmod(1e9f, 360.0f)}}) {
    SCOPED_TRACE(c.angle);
    float r = MathUtils::Clamp360(c.angle);
    EXPECT_FLOAT_EQ(r, c.expected);
    // Negative zero compares equal to 0, so only the sign bit can rule it out.
    EXPECT_FALSE(std::signbit(r));
  }
}

TEST(MathUtilsTest, Clamp360OfAnInfiniteAngleEndsWithNaN) {
  EXPECT_TRUE(std::isnan(MathUtils::Clamp360(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(MathUtils::Clamp360(-std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(MathUtils::Clamp360(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace Kelvana
