// Effects played again: a finished copy is replayed, one still playing or under another parent is
// not, and a replay takes the run's random numbers as a new copy would.
#include "game/runner/effects/EffectPool.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"

namespace {

using engine::GameObject;
using Kelvana::EffectPool;

// Each test gets a runtime of its own and steps its frames by hand, so an effect ends at a known
// frame.
class EffectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Templates::Register("EffectPoolTest/Puff", [](const engine::Json&, engine::Transform* parent) {
      GameObject* go = GameObject::Create("Puff", parent);
      auto* ps = go->AddComponent<engine::ParticleSystem>();
      ps->loop = false;
      ps->duration = 0.2f;
      ps->rateOverTime = 0;
      ps->bursts = {{0.0f, 4}};
      ps->maxParticles = 8;
      ps->startLifetime = {0.2f, 0.3f};
      // The object switches itself off once its particles are done, and the tests read that
      // inactive state as "finished".
      ps->stopAction = engine::ParticleSystem::StopAction::Disable;
      ps->ReserveParticles();
      return go;
    });
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame before the cast truncates: 0.1 s gives 6 frames and 1
    // s gives 60.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Frame(1.0 / 60.0);
  }
  engine::Runtime world;
};

TEST_F(EffectPoolTest, FinishedCopiesArePlayedAgainUnderTheirOwnParent) {
  EffectPool& pool = EffectPool::Current();
  GameObject* first = pool.Play("EffectPoolTest/Puff", nullptr);
  GameObject* second = pool.Play("EffectPoolTest/Puff", nullptr);  // the first still plays
  EXPECT_NE(first, second);
  Seconds(1);
  ASSERT_FALSE(first->ActiveSelf());
  ASSERT_FALSE(second->ActiveSelf());

  // Both copies are idle by now, and the one made first is the one handed out.
  EXPECT_EQ(pool.Play("EffectPoolTest/Puff", nullptr), first);
  EXPECT_TRUE(first->ActiveSelf());
  GameObject* holder = GameObject::Create("Holder");
  GameObject* under = pool.Play("EffectPoolTest/Puff", holder->transform());
  // The second copy is idle too, but it was made without a parent, so a request under the holder
  // must not take it.
  EXPECT_NE(under, second);
  EXPECT_EQ(under->transform()->Parent(), holder->transform());

  // Played again, it runs and hides as the first time.
  Seconds(1);
  EXPECT_FALSE(first->ActiveSelf());
  GameObject::Destroy(holder);
  Seconds(0.1f);
  // With the holder destroyed, the pool must still find the parentless copy.
  EXPECT_EQ(pool.Play("EffectPoolTest/Puff", nullptr), first);
}

TEST_F(EffectPoolTest, AReplayDrawsTheRunsRandomNumbersLikeANewCopy) {
  // Both runs start from one seed and play the effect once to its end; they differ only in how the
  // second effect is had. The number returned is the engine's next one, so it depends on how many
  // were drawn before: a replay that drew one more or one fewer would return another value.
  auto drawAfter = [this](bool replay) {
    engine::Random::Seed(42);
    EffectPool::Current().Play("EffectPoolTest/Puff", nullptr);
    Seconds(1);
    if (replay) EffectPool::Current().Play("EffectPoolTest/Puff", nullptr);
    else engine::Templates::Instantiate("EffectPoolTest/Puff");
    return engine::Random::Engine()();
  };
  const auto fresh = drawAfter(false);
  EXPECT_EQ(drawAfter(true), fresh);
}

}  // namespace
