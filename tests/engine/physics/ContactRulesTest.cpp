// The contact rules the game's "once" rules stand on, one row each: who hears what, in which
// order, after which handler changes. Each row builds a small scene, runs one fixed step after the
// move that brings things together, and compares the whole journal in delivery order.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "tests/engine/physics/ContactFixture.h"

namespace engine::testing {
namespace {

// One scene and the exact journal it must give. The build may run steps of its own; only messages
// from the step after it are compared.
struct Row {
  const char* name;
  std::function<void(ContactWorld&)> build;
  ContactJournal expected;  // in delivery order, for the step after the build
  // A piece of text that exactly one captured log line must contain. When null, the log is not
  // looked at.
  const char* logged = nullptr;
};

// A box with a kinematic body, so that it can pair with a static trigger; two colliders without a
// body never pair. It is solid unless told otherwise.
BoxCollider* Kinematic(ContactWorld& w, const std::string& name, Vector3 at, bool trigger = false) {
  BoxCollider* c = w.Box(name, at, trigger);
  ContactWorld::Body(c->gameObject(), true);
  return c;
}

// Works for colliders made by Box or Kinematic, which put the probe on the collider's own object.
ContactProbe* ProbeOf(Collider* c) { return c->gameObject()->GetComponent<ContactProbe>(); }

TEST(ContactRules, Table) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {"triggers 1 unit apart touch within the contact offset",
       [](ContactWorld& w) {
         w.Box("gate", {0, 0, 0}, true);
         // Half sizes are 0.5, so the gap to the gate is 1.005 - 1 = 0.005, within the offset. For
         // "far" it is 0.02, and no message may come.
         Kinematic(w, "member", {1.005f, 0, 0});
         Kinematic(w, "far", {-1.02f, 0, 0});
       },
       {"gate.Enter(member)", "member.Enter(gate)"}},
      {"trigger enters, then stays, then collision enters; each by creation serial; first-created side first",
       [](ContactWorld& w) {
         BoxCollider* a = w.Box("a", {0, 0, 0}, true);
         BoxCollider* b = Kinematic(w, "b", {0, 0, 0});
         // Writes the Enter messages of a and b now; they are cleared before the compared step,
         // where this pair can only stay.
         w.Step();  // a–b becomes a stay
         BoxCollider* wall = w.Box("wall", {10, 0, 0});
         BoxCollider* c = w.Box("c", {20, 0, 0}, true);
         BoxCollider* d = w.Box("d", {30, 0, 0});
         ContactWorld::Body(d->gameObject(), false);
         // Moved in reverse order of creation: the order must not follow the moves.
         d->transform()->SetPosition({10.5f, 0, 0});
         ContactWorld::Body(c->gameObject(), true);
         // c now spans 0 to 1 in x and overlaps both a and b, giving two new trigger pairs beside
         // the old one.
         c->transform()->SetPosition({0.5f, 0, 0});
         (void)a, (void)b, (void)wall;
       },
       {"a.Enter(c)", "c.Enter(a)", "b.Enter(c)", "c.Enter(b)", "a.Stay(b)", "b.Stay(a)", "wall.Collision(d)",
        "d.Collision(wall)"}},
      {"pair-atomic: the first side switching itself off does not cancel the second side",
       [](ContactWorld& w) {
         BoxCollider* gate = w.Box("gate", {0, 0, 0}, true);
         Kinematic(w, "runner", {0.5f, 0, 0});
         // The gate is inactive by the time the runner's turn comes, yet the runner still hears
         // the Enter.
         ProbeOf(gate)->onEnter = [](ContactProbe& self, Collider*) { self.gameObject()->SetActive(false); };
       },
       {"gate.Enter(runner)", "runner.Enter(gate)"}},
      {"pair-atomic: the second side's object deactivated by the first side hears nothing",
       [](ContactWorld& w) {
         BoxCollider* gate = w.Box("gate", {0, 0, 0}, true);
         Kinematic(w, "runner", {0.5f, 0, 0});
         ProbeOf(gate)->onEnter = [](ContactProbe&, Collider* other) { other->gameObject()->SetActive(false); };
       },
       {"gate.Enter(runner)"}},
      {"a later pair is skipped once an earlier handler disabled its collider",
       [](ContactWorld& w) {
         BoxCollider* gate = w.Box("gate", {0, 0, 0}, true);
         Kinematic(w, "b1", {0.2f, 0, 0});
         Kinematic(w, "b2", {-0.2f, 0, 0});
         // b1 was created before b2, so its pair is delivered first and completes on both sides.
         // The gate is then disabled, and neither side of the b2 pair hears anything.
         ProbeOf(gate)->onEnter = [gate](ContactProbe&, Collider*) { gate->enabled = false; };
       },
       {"gate.Enter(b1)", "b1.Enter(gate)"}},
      {"the body's object hears its child collider's message too",
       [](ContactWorld& w) {
         w.Box("gate", {0, 0, 0}, true);
         GameObject* bullet = w.Make("bullet", {5, 0, 0});
         ContactWorld::Body(bullet, true);
         w.Probe(bullet);
         GameObject* skin = w.Make("skin");
         // False keeps the local pose, so the skin sits on the bullet and follows it to the gate.
         // Keeping the world pose would leave it 5 units behind.
         skin->transform()->SetParent(bullet->transform(), false);
         skin->AddComponent<BoxCollider>();
         w.Probe(skin);
         bullet->transform()->SetPosition({0.5f, 0, 0});
       },
       {"gate.Enter(skin)", "skin.Enter(gate)", "bullet.Enter(gate)"}},
      {"a collider with a non-finite pose is skipped with one log line",
       [nan](ContactWorld& w) {
         w.Box("gate", {0, 0, 0}, true);
         Kinematic(w, "broken", {0.5f, 0, 0})->transform()->SetPosition({nan, 0, 0});
         // With the compared step this makes four steps over the same bad pose, and still only one
         // log line is allowed.
         w.Step(3);
       },
       {},
       "non-finite"},
      {"automatic simulation off: no contacts (FixedUpdate still runs, see SlomoTest)",
       [](ContactWorld& w) {
         w.Box("gate", {0, 0, 0}, true);
         Kinematic(w, "runner", {0.5f, 0, 0});
         PhysicsSettings::SetAutoSimulation(false);
       },
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Captures from before the build, so lines logged by the build's own steps count too.
    LogCapture log;
    ContactWorld w;
    w.Step();
    row.build(w);
    // Drops what the build's steps wrote.
    w.journal.clear();
    EXPECT_EQ(w.Step(), row.expected);
    if (row.logged) {
      size_t lines = 0;
      for (const auto& line : log.Lines()) lines += line.find(row.logged) != std::string::npos;
      EXPECT_EQ(lines, 1u);
    }
  }
}

TEST(ContactRules, RepeatedRunsInOneProcessGiveTheSameMessages) {
  // Serials start again with each run, and slot reuse in the object table does not matter.
  auto run = [] {
    ContactWorld w;
    // The fillers carry no collider or probe, so they add nothing to the journal.
    for (int i = 0; i < 6; ++i) GameObject::Destroy(w.Make("filler" + std::to_string(i)));
    w.Step();
    // The boxes stand at x = 0 to 0.3, all inside the gate. Being solid and kinematic, they do not
    // pair with each other.
    for (int i = 0; i < 4; ++i) Kinematic(w, "k" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
    w.Box("gate", {0, 0, 0}, true);
    return w.Step();
  };
  const ContactJournal first = run();
  // Four pairs with two messages each. The gate is created last, so the k side hears first.
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(first.front(), "k0.Enter(gate)");
  EXPECT_EQ(run(), first);
}

TEST(ContactRules, RaycastsHonourLayerMaskTriggersAndDistance) {
  // No step runs before the casts, so they must find the boxes as just placed.
  ContactWorld w;
  BoxCollider* slot = w.Box("slot", {0, 0, 3}, true);
  slot->gameObject()->SetLayer(Physics::IgnoreRaycastLayer);
  BoxCollider* arrow = w.Box("arrow", {0, 0, 6}, true);
  BoxCollider* wall = w.Box("wall", {0, 0, 9});
  const Ray forward{{0, 0, 0}, {0, 0, 1}};
  // Near faces lie at z = 2.5, 5.5 and 8.5. Without a mask the slot's layer counts, the default
  // mask passes it, and false leaves out triggers as well.
  EXPECT_EQ(Physics::Raycast(forward)->collider, slot);
  EXPECT_EQ(Physics::Raycast(forward, Physics::Infinity, Physics::DefaultRaycastLayers)->collider, arrow);
  EXPECT_EQ(Physics::Raycast(forward, Physics::Infinity, Physics::DefaultRaycastLayers, false)->collider, wall);
  // The slot's face at 2.5 is beyond the limit of 2.
  EXPECT_FALSE(Physics::Raycast(forward, 2.0f));
  const auto all = Physics::RaycastAll(forward);
  ASSERT_EQ(all.size(), 3u);
  // Hits come nearest first, so index 1 is the arrow: 6 - 0.5 = 5.5.
  EXPECT_NEAR(all[1].distance, 5.5f, 1e-4f);
  EXPECT_EQ(all[2].collider, wall);
}

}  // namespace
}  // namespace engine::testing
