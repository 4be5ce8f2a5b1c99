/*
 * Runs RotateArbitrary through whole Runtime frames and compares the local rotation left on its
 * transform with one built directly from Euler angles. The comparison is made between quaternions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "game/services/RotateArbitrary.h"

namespace Kelvana {
namespace {

// Angle between two rotations, in degrees.
float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
  // q and -q are the same rotation, so abs makes them compare as equal. min keeps rounding from
  // pushing the dot above 1, where acos gives NaN. A dot of 0.7071 gives 2 * 45 = 90 degrees.
  float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return 2.0f * std::acos(d) * engine::math::Rad2Deg;
}

TEST(RotateArbitraryTest, SpinsPastNinetyDegreesAboutXAtItsSpeed) {
  engine::Runtime world;
  engine::GameObject* go = engine::GameObject::Create("Spinner");
  auto* spin = go->AddComponent<RotateArbitrary>();
  spin->speed = {90, 45, 0};
  float elapsed = 0;
  for (int i = 0; i < 120; ++i) {
    world.Frame(1.0 / 60);
    // The expected angle is built from the smoothed step, not from the 1/60 passed to Frame.
    elapsed += engine::Time::SmoothDeltaTime();
  }
  ASSERT_GT(elapsed * 90, 170.0f);  // well past the 90 degrees where read-back angles flip
  EXPECT_LT(AngleBetween(go->transform()->LocalRotation(), engine::math::Euler(spin->speed * elapsed)), 0.05f);
}

TEST(RotateArbitraryTest, CarriesOnFromARotationSetByOthers) {
  engine::Runtime world;
  engine::GameObject* go = engine::GameObject::Create("Spinner");
  go->AddComponent<RotateArbitrary>()->speed = {0, 60, 0};
  world.Frame(1.0 / 60);
  go->transform()->SetLocalEulerAngles({0, 200, 0});
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleBetween(go->transform()->LocalRotation(),
                         engine::math::Euler({0, 200 + 60 * engine::Time::SmoothDeltaTime(), 0})),
            0.01f);
}

}  // namespace
}  // namespace Kelvana
