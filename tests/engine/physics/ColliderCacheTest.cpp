// The contact step keeps, between steps, each collider's world shape (while its transform and
// settings stay as they were) and the body it belongs to (while its parents stay). Every change
// that moves a shape or hands the collider to another body must be seen at the next step, also
// when it was made while the collider was switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/physics/Narrowphase.h"
#include "tests/engine/physics/ContactFixture.h"

namespace engine::testing {
namespace {

// level → track → gate: a static trigger object at the origin holding a unit box, a small sphere
// and a short capsule standing along y. A kinematic bullet stands 3 units along x, out of reach.
struct GateUnderTrack : ContactWorld {
  GameObject* level = Make("level");
  GameObject* track = GameObject::Create("track", level->transform());
  GameObject* gate = GameObject::Create("gate", track->transform());
  GameObject* elsewhere = Make("elsewhere", {3, 0, 0});
  BoxCollider* box = gate->AddComponent<BoxCollider>();
  SphereCollider* sphere = gate->AddComponent<SphereCollider>();
  CapsuleCollider* capsule = gate->AddComponent<CapsuleCollider>();
  BoxCollider* bullet = Box("bullet", {3, 0, 0});

  GateUnderTrack() {
    for (Collider* c : {static_cast<Collider*>(box), static_cast<Collider*>(sphere), static_cast<Collider*>(capsule)})
      c->isTrigger = true;
    sphere->radius = 0.1f;
    capsule->radius = 0.1f;
    capsule->height = 6;
    Probe(gate);
    Body(bullet->gameObject(), true);
  }
  ContactJournal SortedStep() {
    ContactJournal j = Step();
    std::sort(j.begin(), j.end());
    return j;
  }
  bool GateHit() {
    const ContactJournal j = Step();
    return std::find(j.begin(), j.end(), "gate.Enter(bullet)") != j.end();
  }
};

TEST(ColliderCache, EveryChangeThatMovesAShapeIsSeenAtTheNextStep) {
  struct Case {
    const char* what;
    std::function<void(GateUnderTrack&)> change;
  };
  const Case cases[] = {
      {"parent moved", [](GateUnderTrack& w) { w.track->transform()->SetPosition({3, 0, 0}); }},
      {"grandparent moved", [](GateUnderTrack& w) { w.level->transform()->SetLocalPosition({3, 0, 0}); }},
      {"parent scaled", [](GateUnderTrack& w) { w.track->transform()->SetLocalScale({6, 1, 1}); }},
      {"grandparent turned",
       [](GateUnderTrack& w) {
         w.track->transform()->SetLocalPosition({0, 0, 3});
         w.level->transform()->SetLocalEulerAngles({0, 90, 0});  // +z turns onto +x
       }},
      {"re-parented keeping the local pose",
       [](GateUnderTrack& w) { w.gate->transform()->SetParent(w.elsewhere->transform(), false); }},
      {"parent re-parented", [](GateUnderTrack& w) { w.track->transform()->SetParent(w.elsewhere->transform(), false); }},
      {"box resized", [](GateUnderTrack& w) { w.box->size = {6, 1, 1}; }},
      {"box centre moved", [](GateUnderTrack& w) { w.box->center = {3, 0, 0}; }},
      {"sphere grown", [](GateUnderTrack& w) { w.sphere->radius = 3; }},
      {"capsule turned to x", [](GateUnderTrack& w) { w.capsule->direction = 0; }},
  };
  for (const Case& c : cases) {
    for (int off = 0; off < 3; ++off) {  // taking part; collider switched off; object deactivated
      SCOPED_TRACE(::testing::Message() << c.what << (off == 1 ? ", while switched off" : off == 2 ? ", while inactive" : ""));
      GateUnderTrack w;
      ASSERT_FALSE(w.GateHit());
      if (off == 1) w.box->enabled = w.sphere->enabled = w.capsule->enabled = false;
      if (off == 2) w.gate->SetActive(false);
      if (off) {
        ASSERT_FALSE(w.GateHit());
      }
      c.change(w);
      // bounds() reads the kept shape while it stands: before any step, it must be the new one.
      for (const Collider* col : {static_cast<Collider*>(w.box), static_cast<Collider*>(w.sphere), static_cast<Collider*>(w.capsule)}) {
        ColliderShape fresh;
        col->WorldShape(fresh);
        const Bounds expected = narrowphase::ShapeBounds(fresh), got = col->bounds();
        EXPECT_EQ(got.min, expected.min);
        EXPECT_EQ(got.max, expected.max);
      }
      if (off) {
        ASSERT_FALSE(w.GateHit());
        w.box->enabled = w.sphere->enabled = w.capsule->enabled = true;
        w.gate->SetActive(true);
      }
      EXPECT_TRUE(w.GateHit());
    }
  }
}

TEST(ColliderCache, AShapeThatStandsStillKeepsItsContactsAndLeavesWhenMovedAway) {
  GateUnderTrack w;
  w.box->size = {6, 1, 1};
  EXPECT_TRUE(w.GateHit());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.SortedStep(), (ContactJournal{"bullet.Stay(gate)", "gate.Stay(bullet)"}));
  w.box->size = {1, 1, 1};  // the cached shape must not hold the larger box
  EXPECT_EQ(w.SortedStep(), (ContactJournal{"bullet.Exit(gate)", "gate.Exit(bullet)"}));
}

// A collider that only moves keeps the rest of its cached shape and shifts the centre: the box
// it then reports must be the one a fresh build gives, bit for bit, for every kind, off-centre,
// under a turned and scaled parent and at the root, and again once it turns or a setting changes.
TEST(ColliderCache, AMovedShapeIsBitForBitAFreshOne) {
  ContactWorld w;
  w.Box("wall", {0, -5, 0});  // something for the body's colliders to meet, so they are gathered
  GameObject* rig = w.Make("rig", {0.3f, 0.7f, -1.1f});
  rig->transform()->SetLocalEulerAngles({10, 35, -20});
  rig->transform()->SetLocalScale({1.3f, 0.7f, 2.1f});
  ContactWorld::Body(rig, true);
  GameObject* child = GameObject::Create("child", rig->transform());
  child->transform()->SetLocalPosition({0.1f, -0.3f, 0.2f});
  GameObject* root = w.Make("root", {1, 2, 3});
  root->transform()->SetLocalEulerAngles({0, 25, 5});
  ContactWorld::Body(root, true);
  std::vector<Collider*> colliders;
  for (GameObject* go : {child, root}) {
    auto* box = go->AddComponent<BoxCollider>();
    box->center = {0.3f, -0.2f, 0.7f};
    box->size = {0.5f, 1.5f, 0.25f};
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->center = {-0.4f, 0.1f, 0.3f};
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0.2f, 0.6f, -0.1f};
    capsule->direction = 2;
    colliders.insert(colliders.end(), {box, sphere, capsule});
  }
  auto expectFresh = [&](const char* after) {
    w.Step();
    for (Collider* c : colliders) {
      ColliderShape fresh;
      c->WorldShape(fresh);
      const Bounds expected = narrowphase::ShapeBounds(fresh), got = c->bounds();
      EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << after << ": " << c->gameObject()->Name() << " kind "
                                                             << static_cast<int>(fresh.kind);
    }
  };
  expectFresh("first step");
  for (int i = 1; i <= 3; ++i) {
    rig->transform()->SetPosition(rig->transform()->Position() + Vector3(0.37f * i, -0.11f, 0.53f));
    root->transform()->SetPosition(root->transform()->Position() + Vector3(-0.29f, 0.41f * i, 0.07f));
    expectFresh("moved");
  }
  rig->transform()->SetLocalEulerAngles({15, 35, -20});
  root->transform()->SetLocalScale({1, 2, 1});
  expectFresh("turned and scaled");
  static_cast<CapsuleCollider*>(colliders[2])->height = 3;
  rig->transform()->SetPosition({4, 4, 4});
  expectFresh("capsule lengthened and moved");
}

bool Heard(const ContactJournal& j, const char* line) { return std::find(j.begin(), j.end(), line) != j.end(); }

TEST(ColliderCache, AChildColliderFollowsTheBodyAboveItAsParentsAndBodiesChange) {
  // A bodiless trigger "skin" against a static gate: it pairs only while a parent has a body.
  ContactWorld w;
  w.Box("gate", {0, 0, 0}, true);
  GameObject* owner = w.Make("owner");
  Rigidbody* ownerBody = ContactWorld::Body(owner, true);
  GameObject* plain = w.Make("plain");
  GameObject* skin = GameObject::Create("skin", owner->transform());
  skin->AddComponent<BoxCollider>()->isTrigger = true;
  w.Probe(skin);
  EXPECT_TRUE(Heard(w.Step(), "skin.Enter(gate)"));
  EXPECT_TRUE(Heard(w.Step(), "skin.Stay(gate)"));

  skin->transform()->SetParent(plain->transform());  // no body above it now: statics never pair
  EXPECT_FALSE(Heard(w.Step(2), "skin.Stay(gate)"));
  skin->transform()->SetParent(owner->transform());
  EXPECT_TRUE(Heard(w.Step(), "skin.Enter(gate)"));

  GameObject::Destroy(ownerBody);  // gone at the end of the frame; its object stays
  w.Step();
  EXPECT_TRUE(w.Step(2).empty());

  ContactWorld::Body(owner, true);  // a new body above the skin takes it in again
  EXPECT_TRUE(Heard(w.Step(), "skin.Enter(gate)"));
}

}  // namespace
}  // namespace engine::testing
