#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <random>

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

// Trigger pairs and solid pairs that carry on ask only whether two shapes touch; the answer must be
// the one the full test gives, for every pair of kinds, turned, near and far, near the margin.
TEST(Narrowphase, TouchingAnswersAsCollideDoes) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.05f, 1.5f);
  auto shape = [&](ColliderShape::Kind kind) {
    ColliderShape s;
    s.kind = kind;
    s.center = {unit(rng) * 2, unit(rng) * 2, unit(rng) * 2};
    const Quaternion q = glm::normalize(Quaternion(unit(rng), unit(rng), unit(rng), unit(rng)));
    const glm::mat3 r = glm::mat3_cast(q);
    for (int i = 0; i < 3; ++i) s.axis[i] = r[i];
    s.half = {size(rng), size(rng), size(rng)};
    s.radius = size(rng) * 0.5f;
    s.a = s.center - s.axis[1] * size(rng);
    s.b = s.center + s.axis[1] * size(rng);
    return s;
  };
  const ColliderShape::Kind kinds[] = {ColliderShape::Kind::Box, ColliderShape::Kind::Sphere,
                                       ColliderShape::Kind::Capsule};
  int touching = 0, apart = 0;
  for (const auto first : kinds)
    for (const auto second : kinds)
      for (int k = 0; k < 400; ++k) {
        const ColliderShape x = shape(first), y = shape(second);
        narrowphase::Contact contact;
        const bool collide = narrowphase::Collide(x, y, 0.01f, contact);
        ASSERT_EQ(narrowphase::Touching(x, y, 0.01f), collide)
            << "kinds " << static_cast<int>(first) << "/" << static_cast<int>(second) << " case " << k;
        (collide ? touching : apart)++;
      }
  EXPECT_GT(touching, 300);  // both answers are well represented
  EXPECT_GT(apart, 300);
}
