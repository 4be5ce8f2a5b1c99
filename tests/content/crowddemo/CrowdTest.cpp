// Crowds as the demo and the benchmark build them: runners run straight on, meet bullets but
// never each other, and a baked crowd is one animated model however many runners it has.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/crowddemo/Crowd.h"
#include "content/crowddemo/CrowdScenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseBaker.h"

namespace {

using namespace engine;

// Keeps one entry per enter event, so a repeated contact would show up as a larger count. The
// pointers are not owned and are good only while the world lives.
struct TriggerLog : Behaviour {
  std::vector<GameObject*> entered;
  void OnTriggerEnter(Collider* other) override { entered.push_back(other->gameObject()); }
};

// Finds the runners by object name, which leaves out the crowd's root and whatever else the
// builder adds. The pointers belong to the world.
std::vector<GameObject*> Runners(engine::World& world) {
  std::vector<GameObject*> out;
  for (const auto& go : world.Objects())
    if (go->Name() == content::kCrowdRunnerName) out.push_back(go.get());
  return out;
}

TEST(Crowd, BakedAndPerRunnerCrowdsHaveTheirRunnersAndAnimators) {
  struct Case {
    bool baked;
    size_t animators, renderers;  // for 20 runners
  } cases[] = {{true, 1, 20}, {false, 20, 20 * 8}};
  // Baking leaves one animator for the whole crowd and one renderer per runner. Without it each
  // runner brings its own animator and eight renderers, so 20 runners draw with 160.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baked ? "baked" : "per runner");
    engine::Runtime world;
    content::CrowdOptions o;
    o.count = 20;
    o.baked = c.baked;
    // A baker comes back only for a baked crowd, so every later use of the pointer sits behind
    // `c.baked`.
    PoseBaker* baker = content::BuildCrowd(GameObject::Create("Crowd")->transform(), content::RunnerKit::Make(), o);
    EXPECT_EQ(baker != nullptr, c.baked);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.FindObjectsOfType<Animator>().size(), c.animators);
    size_t drawing = 0;
    // Adds one for each enabled renderer. Disabled ones may exist in the world but draw nothing,
    // so they do not count.
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) drawing += r->Enabled();
    EXPECT_EQ(drawing, c.renderers);
    const auto runners = Runners(world);
    ASSERT_EQ(runners.size(), 20u);
    for (GameObject* r : runners) {
      EXPECT_EQ(r->Layer(), content::kCrowdLayer);
      auto* box = r->GetComponent<BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger);
      if (c.baked) {
        // Compares the mesh pointers, so a runner with an equal copy of the mesh would fail.
        EXPECT_EQ(r->GetComponent<MeshRenderer>()->mesh, baker->SharedMesh());
      }
    }
    if (c.baked) {
      EXPECT_GT(baker->SharedMesh()->TriangleCount(), 50u);
    }
  }
}

TEST(Crowd, RunnersRunStraightOnAndLoopBack) {
  engine::Runtime world;
  content::CrowdOptions o;
  o.count = 5;
  o.speed = 6;
  o.loopLength = 10;
  content::BuildCrowd(GameObject::Create("Crowd")->transform(), content::RunnerKit::Make(), o);
  const auto runners = Runners(world);
  std::vector<Vector3> start;
  for (GameObject* r : runners) start.push_back(r->transform()->Position());
  // 61 frames at 6 units a second make 6.1 units, still short of the loop length of 10, so the
  // first check sees plain running without a jump back.
  for (int i = 0; i < 61; ++i) world.Frame(1.0 / 60);  // the first frame starts and moves them
  for (size_t i = 0; i < runners.size(); ++i) {
    const Vector3 p = runners[i]->transform()->Position();
    EXPECT_FLOAT_EQ(p.x, start[i].x);
    EXPECT_NEAR(p.z - start[i].z, 6.0f * 61 / 60, 1e-3f);  // one second and a frame
  }
  // The total is now 121 frames or 12.1 units. One loop takes 10 off, which leaves the runners 2.1
  // units ahead of their start.
  for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);  // 12.1 units run: looped back once
  for (size_t i = 0; i < runners.size(); ++i) EXPECT_NEAR(runners[i]->transform()->Position().z - start[i].z, 12.1f - 10, 1e-3f);
}

TEST(Crowd, RunnersMeetBulletsButNeverEachOther) {
  engine::Runtime world;
  content::CrowdOptions o;
  o.count = 30;
  o.halfWidth = 0.5f;  // packed: every runner overlaps others
  o.depth = 1;
  // Standing still keeps the runners overlapping for the whole test, so any contact between them
  // would have every chance to be reported.
  o.speed = 0;
  content::BuildCrowd(GameObject::Create("Crowd")->transform(), content::RunnerKit::Make(), o);
  const auto runners = Runners(world);
  std::vector<TriggerLog*> logs;
  for (GameObject* r : runners) logs.push_back(r->AddComponent<TriggerLog>());
  GameObject* bullet = GameObject::Create("Bullet");
  bullet->SetLayer(8);
  // Raised by one unit from the runner's origin so that the sphere sits inside the body's box.
  bullet->transform()->SetPosition(runners[0]->transform()->Position() + Vector3(0, 1, 0));
  bullet->AddComponent<SphereCollider>()->isTrigger = true;
  bullet->AddComponent<Rigidbody>()->isKinematic = true;
  for (int i = 0; i < 5; ++i) world.Frame(1.0 / 60);
  // In so tight a crowd the bullet may touch several runners, so the other logs may be empty or
  // hold the bullet, but nothing else.
  for (TriggerLog* log : logs)
    for (GameObject* other : log->entered) EXPECT_EQ(other, bullet);
  // Exactly one entry after five frames: the contact is reported when it begins and not again
  // while it lasts.
  EXPECT_EQ(logs[0]->entered.size(), 1u);
}

TEST(Crowd, TheDemoSceneShowsABakedCrowd) {
  content::RegisterAll();
  engine::Runtime world;
  ASSERT_NE(world.LoadSceneImmediate("CrowdDemo"), nullptr);
  world.Frame(1.0 / 60);
  EXPECT_EQ(world.FindObjectsOfType<Animator>().size(), 1u);
  EXPECT_GE(Runners(world).size(), 1000u);
}

}  // namespace

namespace {

// The crowd scene assets: the baked one shows one animated model through 500 bots sharing its
// mesh, the unoptimised one gives each bot its own model; the bots' countdowns restart in 2–5 s.
TEST(CrowdScenes, CrowdSharesOneMeshWhereCrowdUnoptimizedAnimatesEveryBot) {
  content::RegisterAll();
  for (const char* scene : {"Crowd", "CrowdUnoptimized"}) {
    SCOPED_TRACE(scene);
    // A new world for each scene, so the counts below cannot include bots from the scene before.
    engine::Runtime world;
    const SceneBuilder* build = SceneAssets::Find(scene);
    ASSERT_NE(build, nullptr);
    (*build)();
    world.Frame(1.0 / 60);
    const auto bots = world.FindObjectsOfType<content::RunningBot>();
    ASSERT_EQ(bots.size(), 500u);
    const bool baked = std::string(scene) == "Crowd";
    EXPECT_EQ(world.FindObjectsOfType<Animator>().size(), baked ? 1u : 500u);
    for (content::RunningBot* bot : bots) {
      const Vector3 p = bot->transform()->LocalPosition();
      // The larger of the two distances is limited, so the area is a square: a bot at (15, 15)
      // passes although it is about 21 units from the centre.
      EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), 15.0f);
      if (baked) {
        ASSERT_TRUE(bot->meshFilter);
        EXPECT_EQ(bot->meshFilter->mesh, world.FindObjectsOfType<content::Crowd>()[0]->SharedMesh());
      }
    }
    if (baked) {
      EXPECT_FALSE(world.FindObjectsOfType<content::Crowd>()[0]->SharedMesh()->vertices.empty());
    }
    // Twelve frames are 0.2 seconds, time for the first countdowns to run out and restart.
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 60);
    for (content::RunningBot* bot : bots) {
      // The slack of 0.1 allows for the time since a restart: a countdown set to 2 may already
      // have run for up to six frames.
      EXPECT_GE(bot->countdown, 2.0f - 0.1f);
      EXPECT_LE(bot->countdown, 5.0f);
    }
  }
}

}  // namespace
