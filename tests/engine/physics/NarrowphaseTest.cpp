#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "engine/physics/Narrowphase.h"

using namespace engine;

namespace {

ColliderShape Box() {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = {1, 2, 3};
  s.half = {0.5f, 0.5f, 0.5f};
  return s;
}

}  // namespace

// A shape is finite only when every number in it is: one bad number anywhere takes the collider
// out of the contact step, and the largest finite numbers do not.
TEST(Narrowphase, IsFiniteLooksAtEveryNumberOfTheShape) {
  EXPECT_TRUE(narrowphase::IsFinite(Box()));
  ColliderShape huge = Box();
  huge.center = {FLT_MAX, -FLT_MAX, FLT_MAX};
  huge.half = {FLT_MAX, FLT_MAX, FLT_MAX};
  huge.radius = FLT_MAX;
  EXPECT_TRUE(narrowphase::IsFinite(huge));

  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (const float v : bad) {
    for (int field = 0; field < 8; ++field)
      for (int lane = 0; lane < 3; ++lane) {
        ColliderShape s = Box();
        Vector3* fields[] = {&s.center, &s.axis[0], &s.axis[1], &s.axis[2], &s.half, &s.a, &s.b};
        if (field == 7) s.radius = v;
        else (*fields[field])[lane] = v;
        EXPECT_FALSE(narrowphase::IsFinite(s)) << "field " << field << " lane " << lane << " value " << v;
      }
  }
}
