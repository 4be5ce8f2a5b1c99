// The physics showcase run headless: what it shows must actually happen.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Runtime.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/spline/SplineFollower.h"

namespace {

using namespace engine;

TEST(PhysicsShowcase, BulletsHitMovingReceiversFollowersRunAndTheRigSwitchesStates) {
  content::RegisterAll();
  Runtime world;
  ASSERT_NE(world.LoadSceneImmediate("PhysicsShowcase"), nullptr);

  std::vector<GameObject*> receivers;
  // These are plain pointers to objects the world owns, so they are good only while the world
  // lives and the receivers stay in it.
  for (const auto& go : world.Objects())
    if (go->CompareTag("Receiver")) receivers.push_back(go.get());
  ASSERT_GE(receivers.size(), 3u);
  const auto followers = world.FindObjectsOfType<SplineFollower>();
  ASSERT_EQ(followers.size(), 2u);
  // Both followers must share one track object, not two equal ones.
  ASSERT_EQ(followers[0]->Spline(), followers[1]->Spline());
  const double start0 = followers[0]->Distance();
  auto* animator = world.FindObjectOfType<Animator>();
  ASSERT_NE(animator, nullptr);

  std::set<std::string> states;
  int bullets = 0;
  for (const auto& go : world.Objects()) bullets += go->CompareTag("Bullet") && go->ActiveInHierarchy();
  for (int i = 0; i < 240; ++i) {
    world.Frame(1.0 / 60);
    // The state is noted on every frame, since one that comes and goes between two samples would
    // be missed.
    states.insert(animator->GetCurrentStateName());
    if (i == 0)
      for (const auto& go : world.Objects()) bullets += go->CompareTag("Bullet") && go->ActiveInHierarchy();
  }
  EXPECT_GE(bullets, 200);
  // The first receiver on the track is hit by the stream; its counter shows the hits.
  int hit = 0;
  // A label that no longer reads 0 means its receiver was hit. Receivers without a label are
  // passed over.
  for (GameObject* r : receivers)
    if (auto* label = r->GetComponentInChildren<TextMesh>(); label && label->text != "0") ++hit;
  EXPECT_GE(hit, 2);
  // The 240 frames are four seconds, so the follower must average more than 2.5 units a second.
  EXPECT_GT(followers[0]->Distance(), start0 + 10);
  EXPECT_GE(states.size(), 3u);
  // The follow camera is live and frames a follower.
  auto* live = VirtualCamera::Live();
  ASSERT_NE(live, nullptr);
  // Either follower will do, as the test does not depend on which one the search returned first.
  EXPECT_TRUE(live->follow == followers[0]->transform() || live->follow == followers[1]->transform());
  world.Shutdown();
}

}  // namespace
