// Trigger contacts: when enter, stay and exit are reported, who receives them, and what a
// switched-off, deactivated or destroyed side gets (nothing).

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/physics/ContactFixture.h"

namespace engine::testing {
namespace {

ContactJournal Sorted(ContactJournal j) {
  std::sort(j.begin(), j.end());
  return j;
}

// A static trigger gate at the origin and a kinematic "bullet" body 5 units away.
struct GateAndBullet : ContactWorld {
  BoxCollider* gate = Box("gate", {0, 0, 0}, true);
  BoxCollider* bullet = Box("bullet", {5, 0, 0});
  Rigidbody* body = Body(bullet->gameObject(), true);
  void MoveBullet(float x) { bullet->transform()->SetPosition({x, 0, 0}); }
};

TEST(Trigger, EnterOnTheNextFixedStepThenStayEveryStepThenExit) {
  GateAndBullet w;
  EXPECT_TRUE(w.Step().empty());
  w.MoveBullet(0.5f);
  w.world.Frame(0.01);  // no fixed step in this frame: nothing is reported yet
  EXPECT_TRUE(w.journal.empty());
  w.world.Frame(0.01);
  EXPECT_EQ(Sorted(w.Step(0)), (ContactJournal{"bullet.Enter(gate)", "gate.Enter(bullet)"}));
  w.world.Frame(0.04);  // two fixed steps: one stay each
  EXPECT_EQ(Sorted(w.Step(0)),
            (ContactJournal{"bullet.Stay(gate)", "bullet.Stay(gate)", "gate.Stay(bullet)", "gate.Stay(bullet)"}));
  w.MoveBullet(3);
  EXPECT_EQ(Sorted(w.Step()), (ContactJournal{"bullet.Exit(gate)", "gate.Exit(bullet)"}));
  EXPECT_TRUE(w.Step(3).empty());
}

TEST(Trigger, AnOverlapMadeInFixedUpdateIsReportedByThatStepsPhysics) {
  GateAndBullet w;
  struct Mover : Behaviour {
    Transform* target = nullptr;
    void FixedUpdate() override { target->SetPosition({0.5f, 0, 0}); }
  };
  w.world.Frame(0.02);
  w.Make("mover")->AddComponent<Mover>()->target = w.bullet->transform();
  w.world.Frame(1.0 / 60);  // Start runs in this frame's update, after its (absent) fixed step
  EXPECT_TRUE(w.journal.empty());
  EXPECT_EQ(w.Step().size(), 2u);
}

TEST(Trigger, MessagesNeedATriggerAndABodyOnEitherSide) {
  enum BodyOn { None, GateKinematic, BulletKinematic, BulletDynamic };
  struct Case {
    BodyOn body;
    bool gateIsTrigger;
    size_t messages;
  } cases[] = {
      {None, true, 0},            // two colliders without bodies never meet
      {GateKinematic, true, 2},   // the body may sit on the trigger itself
      {BulletKinematic, true, 2},
      {BulletDynamic, true, 2},
      {BulletKinematic, false, 0},  // solid and kinematic: neither a trigger nor a collision
  };
  for (const Case& c : cases) {
    ContactWorld w;
    BoxCollider* gate = w.Box("gate", {0, 0, 0}, c.gateIsTrigger);
    BoxCollider* bullet = w.Box("bullet", {0.5f, 0, 0});
    if (c.body == GateKinematic) ContactWorld::Body(gate->gameObject(), true);
    if (c.body == BulletKinematic) ContactWorld::Body(bullet->gameObject(), true);
    if (c.body == BulletDynamic) ContactWorld::Body(bullet->gameObject(), false);
    EXPECT_EQ(w.Step().size(), c.messages) << "case " << (&c - cases);
  }
}

TEST(Trigger, SwitchingOffDeactivatingOrDestroyingASideEndsThePairWithoutExit) {
  enum Action { DisableCollider, DeactivateBullet, DeactivateGate, DestroyBullet, DestroyGateCollider, DestroyGateParent };
  for (Action action : {DisableCollider, DeactivateBullet, DeactivateGate, DestroyBullet, DestroyGateCollider,
                        DestroyGateParent}) {
    SCOPED_TRACE(static_cast<int>(action));
    GateAndBullet w;
    GameObject* holder = w.Make("holder");
    w.gate->transform()->SetParent(holder->transform());
    w.MoveBullet(0.5f);
    ASSERT_EQ(w.Step().size(), 2u);
    switch (action) {
      case DisableCollider: w.gate->enabled = false; break;
      case DeactivateBullet: w.bullet->gameObject()->SetActive(false); break;
      case DeactivateGate: w.gate->gameObject()->SetActive(false); break;
      case DestroyBullet: GameObject::Destroy(w.bullet->gameObject()); break;
      case DestroyGateCollider: GameObject::Destroy(w.gate); break;
      case DestroyGateParent: GameObject::Destroy(holder); break;
    }
    // A destroyed side goes only at the end of the frame; this frame's step must already skip it.
    EXPECT_TRUE(w.Step(3).empty());
    if (action == DisableCollider || action == DeactivateBullet || action == DeactivateGate) {
      w.gate->enabled = true;
      w.gate->gameObject()->SetActive(true);
      w.bullet->gameObject()->SetActive(true);
      EXPECT_EQ(Sorted(w.Step()), (ContactJournal{"bullet.Enter(gate)", "gate.Enter(bullet)"})) << "a new contact";
    }
  }
}

TEST(Trigger, AnObjectSwitchedOffByAHandlerAndBackBeforeTheNextStepEntersAgain) {
  // A pooled bullet: a hit returns it (deactivates it), and it is fired again at once.
  GateAndBullet w;
  w.MoveBullet(0.5f);
  w.gate->gameObject()->GetComponent<ContactProbe>()->onEnter = [](ContactProbe&, Collider* other) {
    other->gameObject()->SetActive(false);
  };
  // The bullet hears of the contact only if its side came first: nothing reaches it once hidden.
  ContactJournal first = w.Step();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), "gate.Enter(bullet)");
  w.bullet->gameObject()->SetActive(true);
  ContactJournal second = w.Step();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back(), "gate.Enter(bullet)") << "an enter, not a stay";
  EXPECT_EQ(second, first);
}

TEST(Trigger, DisabledBehavioursReceiveButADeactivatedObjectDoesNot) {
  GateAndBullet w;
  GameObject* gate = w.gate->gameObject();
  gate->GetComponent<ContactProbe>()->SetEnabled(false);
  // A second behaviour on the gate hides the gate when the contact starts; a third, after it,
  // must then get nothing, and neither must the gate on later steps.
  ContactProbe* hider = w.Probe(gate);
  w.Probe(gate);
  hider->onEnter = [](ContactProbe& self, Collider*) { self.gameObject()->SetActive(false); };
  w.MoveBullet(0.5f);
  const ContactJournal j = w.Step();
  EXPECT_EQ(std::count(j.begin(), j.end(), "gate.Enter(bullet)"), 2) << "the disabled one and the hider";
  EXPECT_TRUE(w.Step(2).empty());
}

TEST(Trigger, TheBodysObjectHearsTheContactsOfItsChildColliders) {
  ContactWorld w;
  w.Box("gate", {0, 0, 0}, true);
  GameObject* squad = w.Make("squad", {0.5f, 0, 0});
  ContactWorld::Body(squad, true);
  w.Probe(squad);
  GameObject* member = w.Make("member", {0.5f, 0, 0});
  member->transform()->SetParent(squad->transform());
  member->AddComponent<SphereCollider>();
  w.Probe(member);
  EXPECT_EQ(Sorted(w.Step()), (ContactJournal{"gate.Enter(member)", "member.Enter(gate)", "squad.Enter(gate)"}));
  // Colliders of one body never touch each other.
  member->AddComponent<BoxCollider>();
  EXPECT_EQ(w.Step().size(), 6u);
}

TEST(Trigger, AHandlerMayDestroyEitherSideMidStep) {
  // One enemy, many bullets in it; the enemy's handler destroys each bullet at once, and one
  // bullet's handler destroys the enemy's other behaviour and then throws.
  ContactWorld w;
  BoxCollider* enemy = w.Box("enemy", {0, 0, 0}, true);
  enemy->gameObject()->GetComponent<ContactProbe>()->onEnter = [](ContactProbe&, Collider* other) {
    GameObject::DestroyImmediate(other->gameObject());
  };
  ContactProbe* spare = w.Probe(enemy->gameObject());
  std::vector<Ref<GameObject>> bullets;
  for (int i = 0; i < 6; ++i) {
    BoxCollider* b = w.Box("bullet", {0.1f * static_cast<float>(i), 0, 0});
    ContactWorld::Body(b->gameObject(), true);
    bullets.emplace_back(b->gameObject());
  }
  bullets[2]->GetComponent<ContactProbe>()->onEnter = [spare](ContactProbe&, Collider*) {
    GameObject::DestroyImmediate(spare);
    throw std::runtime_error("boom");
  };
  LogCapture log;
  w.Step();
  EXPECT_TRUE(std::none_of(bullets.begin(), bullets.end(), [](const Ref<GameObject>& r) { return bool(r); }));
  EXPECT_LE(log.Count("boom"), 1u);
  // And the other way round: a bullet destroys the enemy with everything else still to come.
  BoxCollider* enemy2 = w.Box("enemy2", {10, 0, 0}, true);
  for (int i = 0; i < 4; ++i) {
    BoxCollider* b = w.Box("bullet", {10, 0.1f * static_cast<float>(i), 0});
    ContactWorld::Body(b->gameObject(), true);
    b->gameObject()->GetComponent<ContactProbe>()->onEnter = [](ContactProbe&, Collider* other) {
      GameObject::DestroyImmediate(other->gameObject());
    };
  }
  const Ref<GameObject> target = enemy2->gameObject();
  w.Step(2);
  EXPECT_FALSE(target);
}

TEST(Trigger, AnExceptionInOneHandlerIsLoggedAndTheOthersStillRun) {
  GateAndBullet w;
  w.gate->gameObject()->GetComponent<ContactProbe>()->onEnter = [](ContactProbe&, Collider*) { throw std::runtime_error("gate broke"); };
  w.Probe(w.gate->gameObject());
  w.MoveBullet(0.5f);
  LogCapture log;
  EXPECT_EQ(w.Step().size(), 3u);
  EXPECT_TRUE(log.Contains("Exception in OnTriggerEnter of 'gate': gate broke"));
}

TEST(Trigger, ShapesFollowTheTransformWithScaleAndRotation) {
  // A probe sphere (kinematic, radius 0.5) placed against each shape; true when they overlap.
  struct Case {
    const char* what;
    Vector3 probeAt;
    bool overlaps;
  };
  ContactWorld w;
  GameObject* wall = w.Make("wall");  // a box 4 long in x after scale, turned 90° to lie along z
  wall->transform()->SetLocalScale({4, 1, 1});
  wall->transform()->SetEulerAngles({0, 90, 0});
  wall->AddComponent<BoxCollider>()->isTrigger = true;
  GameObject* ball = w.Make("ball", {20, 0, 0});  // radius 0.5 × 3
  ball->transform()->SetLocalScale({3, 1, 1});
  ball->AddComponent<SphereCollider>()->isTrigger = true;
  GameObject* pill = w.Make("pill", {40, 0, 0});  // along x, 6 long with its caps, radius 0.5
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->direction = 0;
  capsule->height = 6;
  capsule->isTrigger = true;
  const Case cases[] = {
      {"wall end along z", {0, 0, 2.4f}, true},
      {"past the wall end", {0, 0, 2.6f}, false},
      {"beside the turned wall", {1.1f, 0, 0}, false},
      {"wall's side", {0.9f, 0, 0}, true},
      {"scaled sphere rim", {21.9f, 0, 0}, true},
      {"past the rim", {22.1f, 0, 0}, false},
      {"capsule cap", {43.4f, 0, 0}, true},
      {"past the cap", {43.6f, 0, 0}, false},
      {"capsule side", {41, 0.9f, 0}, true},
      {"past the side", {41, 1.1f, 0}, false},
  };
  for (const Case& c : cases) {
    GameObject* probe = w.Make("probe", c.probeAt);
    probe->AddComponent<SphereCollider>();
    ContactWorld::Body(probe, true);
    w.Probe(probe);
    EXPECT_EQ(!w.Step().empty(), c.overlaps) << c.what;
    GameObject::DestroyImmediate(probe);
  }
  // Rays meet the capsule too, and its bounds hold the whole shape.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{40, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({{50, 0, 0}, {-1, 0, 0}}, hit));
  EXPECT_NEAR(hit.point.x, 43, 1e-4f);
  EXPECT_NEAR(hit.normal.x, 1, 1e-4f);
  EXPECT_NEAR(capsule->bounds().min.x, 37, 1e-4f);
  EXPECT_NEAR(capsule->bounds().max.y, 0.5f, 1e-4f);
}

TEST(Trigger, LayerMatrixSilencesPairsBothWaysAndResetsWithTheWorld) {
  {
    GateAndBullet w;
    w.gate->gameObject()->SetLayer(6);
    w.bullet->gameObject()->SetLayer(7);
    Physics::IgnoreLayerCollision(7, 6);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 7));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 6));
    w.MoveBullet(0.5f);
    EXPECT_TRUE(w.Step().empty());
    w.bullet->gameObject()->SetLayer(6);
    EXPECT_EQ(w.Step().size(), 2u);
    Physics::IgnoreLayerCollision(6, 6, true);
    EXPECT_EQ(Sorted(w.Step()), (ContactJournal{"bullet.Exit(gate)", "gate.Exit(bullet)"}));
    LogCapture log;
    Physics::IgnoreLayerCollision(32, 0);
    EXPECT_TRUE(log.Contains("between 0 and 31"));
  }
  Runtime next;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 7));
}

// Statics on layers that meet no body are left out of a step; a body that appears, or a layer
// switched to meet, brings them back in that very step.
TEST(Trigger, StaticsNoBodyCanMeetJoinAsSoonAsOneCan) {
  ContactWorld w;
  BoxCollider* a = w.Box("a", {0, 0, 0}, true);
  BoxCollider* b = w.Box("b", {0.5f, 0, 0}, true);
  a->gameObject()->SetLayer(9);
  b->gameObject()->SetLayer(9);
  EXPECT_TRUE(w.Step(3).empty()) << "statics never meet each other";
  BoxCollider* mover = w.Box("mover", {0.2f, 0, 0}, true);
  mover->gameObject()->SetLayer(4);
  ContactWorld::Body(mover->gameObject(), true);
  Physics::IgnoreLayerCollision(4, 9);
  EXPECT_TRUE(w.Step().empty());
  Physics::IgnoreLayerCollision(4, 9, false);
  EXPECT_EQ(Sorted(w.Step()), (ContactJournal{"a.Enter(mover)", "b.Enter(mover)", "mover.Enter(a)", "mover.Enter(b)"}));
}

TEST(Trigger, TheRunStepsPhysicsOncePerFixedStepUnlessTheAutomaticSwitchIsOff) {
  ContactWorld w;
  w.Box("gate", {0, 0, 0}, true);
  ContactWorld::Body(w.Box("bullet", {0.5f, 0, 0})->gameObject(), true);
  const PhysicsWorld& physics = w.world.Physics();
  PhysicsSettings::SetAutoSimulation(false);
  EXPECT_TRUE(w.Step().empty());
  EXPECT_EQ(physics.StepCount(), 0u) << "no step while switched off";
  Physics::Simulate(0.02f);
  EXPECT_EQ(w.journal.size(), 2u) << "stepping by hand";
  PhysicsSettings::SetAutoSimulation(true);
  w.Step(2);
  EXPECT_EQ(physics.StepCount(), 3u) << "one by hand, then one per fixed step";
}

}  // namespace
}  // namespace engine::testing
