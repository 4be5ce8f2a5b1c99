// The contact step keeps the colliders it gathered from one step to the next while nothing they
// were gathered under changes. Each row plays one scene twice with the same changes: once as it
// runs, once with a change noted before every frame, which makes every step gather from the start.
// Both must gather the same colliders, in the same order, with the same bodies, layers, flags and
// boxes, and deliver the same messages and log lines, step by step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/ContactFixture.h"

namespace engine::testing {
namespace {

constexpr int kAside = 5;  // a layer that ignores the default one: its statics are left out

// A kinematic runner (trigger, with a bodiless trigger "skin" on a child) walks along x through a
// static trigger gate and past a wall; a dynamic ball rests on the wall; a static post stands under
// a plain parent; a trigger aside it stands on a layer no body's layer meets.
struct Scene : ContactWorld {
  BoxCollider* gate = Box("gate", {0, 0, 0}, true);
  BoxCollider* wall = Box("wall", {4, 0, 0});
  BoxCollider* aside = Box("aside", {1, 0, 0}, true);
  BoxCollider* runner = Box("runner", {-2, 0, 0}, true);
  GameObject* track = Make("track", {1, 1.5f, 0});
  GameObject* skin = GameObject::Create("skin", runner->transform());
  GameObject* post = GameObject::Create("post", track->transform());
  SphereCollider* ball = nullptr;

  Scene() {
    Body(runner->gameObject(), true);
    skin->transform()->SetLocalPosition({0, 1, 0});
    skin->AddComponent<BoxCollider>()->isTrigger = true;
    Probe(skin);
    post->AddComponent<BoxCollider>();
    Probe(post);
    aside->gameObject()->SetLayer(kAside);
    Physics::IgnoreLayerCollision(kAside, 0);
    GameObject* b = Make("ball", {4, 1, 0});
    ball = b->AddComponent<SphereCollider>();
    Probe(b);
    Body(b, false);
  }
};

struct Trace {
  std::vector<std::vector<PhysicsWorld::Gathered>> gathered;
  std::vector<ContactJournal> journals;
  std::vector<long> logLines;
};

bool Same(const PhysicsWorld::Gathered& a, const PhysicsWorld::Gathered& b) {
  return a.serial == b.serial && a.body == b.body && a.layer == b.layer && a.flags == b.flags &&
         std::memcmp(&a.box, &b.box, sizeof a.box) == 0;
}

constexpr int kFrames = 12;

// `change(scene, frame)` runs before each frame.
Trace Play(const std::function<void(Scene&, int)>& change, bool gatherEveryStep) {
  Trace t;
  Scene s;
  LogCapture log;
  for (int frame = 0; frame < kFrames; ++frame) {
    change(s, frame);
    s.runner->transform()->SetPosition(s.runner->transform()->Position() + Vector3(0.5f, 0, 0));
    if (gatherEveryStep) ObjectTable::NoteChange();
    t.journals.push_back(s.Step());
    t.gathered.emplace_back();
    PhysicsWorld::Current().LastGathered(t.gathered.back());
    t.logLines.push_back(static_cast<long>(log.Lines().size()));
  }
  return t;
}

TEST(KeptGather, EveryChangeIsSeenAtTheNextStepAsAFreshGatherSeesIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    std::function<void(Scene&, int)> change;
  };
  const Row rows[] = {
      {"nothing", [](Scene&, int) {}},
      {"a collider added",
       [](Scene& s, int f) {
         if (f == 3) s.Box("late", {2, 0, 0}, true);
       }},
      {"a collider destroyed", [](Scene& s, int f) { if (f == 4) GameObject::Destroy(s.gate); }},
      {"an object destroyed", [](Scene& s, int f) { if (f == 4) GameObject::Destroy(s.gate->gameObject()); }},
      {"an object deactivated, then activated",
       [](Scene& s, int f) {
         if (f == 3 || f == 6) s.gate->gameObject()->SetActive(f == 6);
       }},
      {"a collider switched off, then on", [](Scene& s, int f) { if (f == 3 || f == 6) s.gate->enabled = f == 6; }},
      {"a static re-parented under the runner's body, then back",
       [](Scene& s, int f) {
         if (f == 2) s.post->transform()->SetParent(s.runner->transform());
         if (f == 7) s.post->transform()->SetParent(s.track->transform());
       }},
      {"a static re-parented under an object already marked for destruction",
       [](Scene& s, int f) {
         if (f != 4) return;
         GameObject::Destroy(s.wall->gameObject());
         Physics::Simulate(0.02f);  // a step after the mark, before the move
         s.post->transform()->SetParent(s.wall->transform());
       }},
      {"the skin re-parented away from the body",
       [](Scene& s, int f) { if (f == 5) s.skin->transform()->SetParent(s.track->transform()); }},
      {"the runner moved to the layer that ignores the gate",
       [](Scene& s, int f) { if (f == 4) s.runner->gameObject()->SetLayer(kAside); }},
      {"a left-out static moved to the runner's layer",
       [](Scene& s, int f) { if (f == 2) s.aside->gameObject()->SetLayer(0); }},
      {"the layers made to meet",
       [](Scene&, int f) { if (f == 2) Physics::IgnoreLayerCollision(kAside, 0, false); }},
      {"a body added to the post, then removed",
       [](Scene& s, int f) {
         if (f == 2) ContactWorld::Body(s.post, true);
         if (f == 8) GameObject::Destroy(s.post->GetComponent<Rigidbody>());
       }},
      {"the runner's body removed",
       [](Scene& s, int f) { if (f == 4) GameObject::Destroy(s.runner->gameObject()->GetComponent<Rigidbody>()); }},
      {"the skin moved after a step with its body marked for destruction",
       [](Scene& s, int f) {
         if (f != 4) return;
         GameObject::Destroy(s.runner->gameObject()->GetComponent<Rigidbody>());
         Physics::Simulate(0.02f);
         s.skin->transform()->SetLocalPosition({0, 0.5f, 0});
       }},
      {"the runner made dynamic, then kinematic",
       [](Scene& s, int f) {
         if (f == 3 || f == 7) s.runner->gameObject()->GetComponent<Rigidbody>()->isKinematic = f == 7;
       }},
      {"the ball made kinematic", [](Scene& s, int f) { if (f == 3) s.ball->gameObject()->GetComponent<Rigidbody>()->isKinematic = true; }},
      {"the gate made solid", [](Scene& s, int f) { if (f == 4) s.gate->isTrigger = false; }},
      {"the wall made a trigger", [](Scene& s, int f) { if (f == 2) s.wall->isTrigger = true; }},
      {"the gate resized", [](Scene& s, int f) { if (f == 1) s.gate->size = {1, 1, 0.5f}; }},
      {"the gate's pose non-finite, then finite",
       [nan](Scene& s, int f) {
         if (f == 4) s.gate->transform()->SetPosition({nan, 0, 0});
         if (f == 7) s.gate->transform()->SetPosition({2, 0, 0});
       }},
      {"the ball's pose non-finite for a while",
       [nan](Scene& s, int f) {
         if (f == 2) s.ball->transform()->SetLocalScale({nan, 1, 1});
         if (f == 5) s.ball->transform()->SetLocalScale({1, 1, 1});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Trace kept = Play(row.change, false);
    const Trace fresh = Play(row.change, true);
    size_t heard = 0;
    for (const ContactJournal& j : kept.journals) heard += j.size();
    EXPECT_GT(heard, 0u);  // the scene has contacts to get wrong
    for (int f = 0; f < kFrames; ++f) {
      SCOPED_TRACE(::testing::Message() << "frame " << f);
      ASSERT_EQ(kept.gathered[f].size(), fresh.gathered[f].size());
      for (size_t i = 0; i < kept.gathered[f].size(); ++i)
        EXPECT_TRUE(Same(kept.gathered[f][i], fresh.gathered[f][i])) << "collider " << i;
      EXPECT_EQ(kept.journals[f], fresh.journals[f]);
      EXPECT_EQ(kept.logLines[f], fresh.logLines[f]);
    }
  }
}

}  // namespace
}  // namespace engine::testing
