// The run's plain templates: the tags and volumes the squad's contact rules key on, and effects
// that clean up after themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/runtime/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

namespace {

using namespace engine;

TEST(TrackObjects, CarryTheTagTheMembersReactToAndOnlyTriggerVolumes) {
  content::RegisterAll();
  Runtime world;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Money", "Money"},         {"Wall", "Base"},      {"ArrowFast", "ArrowFast"},       {"ArrowSlow", "ArrowSlow"},
      {"JumpPad", "Jump"},        {"RunGoal", "Goal"},   {"RunMinorGoal", "MinorGoal"},
  };
  for (const auto& [name, tag] : cases) {
    SCOPED_TRACE(name);
    GameObject* go = Templates::Instantiate(name);
    EXPECT_TRUE(go->CompareTag(tag));
    const auto colliders = go->GetComponentsInChildren<Collider>(true);
    ASSERT_FALSE(colliders.empty());
    for (Collider* c : colliders) {
      EXPECT_TRUE(c->isTrigger);
      // The volume is on the tagged object itself: the member reads the tag of what it touched.
      EXPECT_EQ(c->gameObject(), go);
    }
  }
}

TEST(RunEffects, PlayOnceAndThenLeaveOrWaitForTheirNextUse) {
  content::RegisterAll();
  Runtime world;
  // Pooled, replayed and attached effects only switch off; one-off effects go.
  const std::vector<std::pair<std::string, bool>> cases{
      {"HitEffect", false}, {"CoinEffect", false}, {"EffectMerge", false}, {"DeathEffect", false}, {"EffectBreak", true}};
  for (const auto& [name, destroyed] : cases) {
    SCOPED_TRACE(name);
    Ref<GameObject> go = Templates::Instantiate(name);
    ASSERT_NE(go->GetComponent<ParticleSystem>(), nullptr);
    world.Frame(1.0 / 60);
    EXPECT_GT(go->GetComponent<ParticleSystem>()->ParticleCount(), 0);
    for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60);
    if (destroyed) {
      EXPECT_FALSE(go);
    } else {
      ASSERT_TRUE(go);
      EXPECT_FALSE(go->ActiveSelf());
    }
  }
}

}  // namespace
