// Particle systems and trails: emission, lifetime, the stop action that pooled effects rely on,
// and the trail's points.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

struct EffectsTest : ::testing::Test {
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
  }
  ParticleSystem* MakeBurst(GameObject* go, int count) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, count}};
    ps->startLifetime = {0.5f};
    ps->duration = 0.2f;
    ps->Play();
    return ps;
  }
  Runtime world;
};

TEST_F(EffectsTest, BurstsAndRateEmitAndParticlesDieAtTheEndOfTheirLifetime) {
  GameObject* go = GameObject::Create("fx");
  ParticleSystem* ps = MakeBurst(go, 12);
  Step(1);
  EXPECT_EQ(ps->ParticleCount(), 12);
  Step(20);  // 0.35 s: the cycle has ended, the particles live on
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  Step(12);  // past 0.5 s
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  // 30 particles a second for a 1 s cycle, looping: about 30 per second, capped by maxParticles.
  ps->bursts.clear();
  ps->rateOverTime = 30;
  ps->startLifetime = {10.0f};
  ps->duration = 1;
  ps->loop = true;
  ps->Play();
  Step(120);
  EXPECT_NEAR(ps->ParticleCount(), 60, 1);
  ps->maxParticles = 20;
  ps->Clear();
  Step(60);
  EXPECT_EQ(ps->ParticleCount(), 20);
}

TEST_F(EffectsTest, GravitySpeedAndDirectionMoveParticles) {
  GameObject* go = GameObject::Create("fx");
  go->transform()->SetPosition({0, 10, 0});
  auto* ps = MakeBurst(go, 1);
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 0;
  ps->shapeRadius = 0;
  ps->startSpeed = {4.0f};
  ps->gravityModifier = 0;
  ps->Play();
  Step(30);  // straight up the cone's axis at 4 units a second
  ASSERT_EQ(ps->ParticleCount(), 1);
  EXPECT_NEAR(ps->Particles()[0].position.y, 10 + 4 * (29.0f / 60), 0.05f);
  ps->startSpeed = {0.0f};
  ps->startLifetime = {2.0f};
  ps->gravityModifier = 1;
  ps->Clear();
  ps->Play();
  Step(30);  // falling from rest for 29 frames: about g t² / 2
  ASSERT_EQ(ps->ParticleCount(), 1);
  const float t = 29.0f / 60;
  EXPECT_NEAR(ps->Particles()[0].position.y, 10 - 0.5f * 9.81f * t * t, 0.1f);
}

TEST_F(EffectsTest, DragKeepsItsShareOfTheVelocityPerSecondAndAChangeOfDragTakesHold) {
  GameObject* go = GameObject::Create("fx");
  auto* ps = MakeBurst(go, 0);
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 0;
  ps->shapeRadius = 0;
  ps->startSpeed = {8.0f};
  ps->startLifetime = {5.0f};
  ps->drag = 0.25f;
  ps->Stop();
  ps->Emit(1);
  ps->Simulate(0.5f);
  ASSERT_EQ(ps->ParticleCount(), 1);
  EXPECT_NEAR(ps->Particles()[0].velocity.y, 4.0f, 1e-4f);  // 0.25 a second: half over half a second
  ps->Simulate(0.5f);
  EXPECT_NEAR(ps->Particles()[0].velocity.y, 2.0f, 1e-4f);
  ps->drag = 1.0f / 16;  // the same frame time, a new drag
  ps->Simulate(0.5f);
  EXPECT_NEAR(ps->Particles()[0].velocity.y, 0.5f, 1e-4f);
}

TEST_F(EffectsTest, FinishedSystemDeactivatesItsObjectAndPlaysAgainWhenActivated) {
  GameObject* go = GameObject::Create("hit");
  auto* ps = MakeBurst(go, 5);
  ps->stopAction = ParticleSystem::StopAction::Disable;
  Step(60);
  EXPECT_FALSE(go->ActiveSelf());
  go->SetActive(true);  // a pool hands the effect out again
  Step(1);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 5);
  // A system that was never started does not count as finished.
  GameObject* idle = GameObject::Create("idle");
  idle->SetActive(false);
  auto* quiet = idle->AddComponent<ParticleSystem>();
  quiet->playOnAwake = false;
  quiet->stopAction = ParticleSystem::StopAction::Disable;
  idle->SetActive(true);
  Step(2);
  EXPECT_TRUE(idle->ActiveSelf());
  quiet->Emit(3);  // ... but a one-off emission does, once its particles are gone
  Step(90);
  EXPECT_FALSE(idle->ActiveSelf());
  // A system that destroys its object when done.
  GameObject* once = GameObject::Create("once");
  MakeBurst(once, 3)->stopAction = ParticleSystem::StopAction::Destroy;
  Ref<GameObject> ref = once;
  Step(60);
  EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, TrailLaysPointsAsItMovesForgetsOldOnesAndClears) {
  GameObject* go = GameObject::Create("bullet");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    go->transform()->SetPosition({0, 0, static_cast<float>(i)});
    Step(1);
  }
  EXPECT_EQ(trail->PositionCount(), 10);
  EXPECT_EQ(trail->GetPoint(9).position, Vector3(0, 0, 9));
  Step(1);  // standing still lays nothing
  EXPECT_EQ(trail->PositionCount(), 10);
  Step(10);  // after 0.25 s the early points are gone
  EXPECT_LT(trail->PositionCount(), 10);
  trail->Clear();
  EXPECT_EQ(trail->PositionCount(), 0);
  trail->emitting = false;
  go->transform()->SetPosition({5, 0, 0});
  Step(1);
  EXPECT_EQ(trail->PositionCount(), 0);
}

TEST_F(EffectsTest, ATrailBelowAMovingTurningObjectLaysItsOwnWorldPositions) {
  // At the parent's origin and off it: either way the points are where the trail's object is.
  GameObject* carrier = GameObject::Create("carrier");
  GameObject* atOrigin = GameObject::Create("skin", carrier->transform());
  GameObject* aside = GameObject::Create("wing", carrier->transform());
  aside->transform()->SetLocalPosition({1, 0, 0});
  atOrigin->transform()->SetLocalEulerAngles({90, 0, 0});
  TrailRenderer* trails[2] = {atOrigin->AddComponent<TrailRenderer>(), aside->AddComponent<TrailRenderer>()};
  for (int i = 0; i < 3; ++i) {
    carrier->transform()->SetPosition({0, 0, 2.0f * i});
    carrier->transform()->SetEulerAngles({0, 90.0f * i, 0});
    Step(1);
  }
  for (TrailRenderer* trail : trails) {
    ASSERT_EQ(trail->PositionCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const Vector3 p = trail->GetPoint(i).position;
      const Vector3 want = trail == trails[0] ? Vector3(0, 0, 2.0f * i)
                                              : Vector3(std::cos(glm::radians(90.0f * i)), 0, 2.0f * i - std::sin(glm::radians(90.0f * i)));
      EXPECT_NEAR(p.x, want.x, 1e-4f);
      EXPECT_NEAR(p.y, want.y, 1e-4f);
      EXPECT_NEAR(p.z, want.z, 1e-4f);
    }
  }
  // The last point of each is the object's own world position to the bit.
  EXPECT_EQ(trails[0]->GetPoint(2).position, atOrigin->transform()->Position());
  EXPECT_EQ(trails[1]->GetPoint(2).position, aside->transform()->Position());
}

}  // namespace
}  // namespace engine
