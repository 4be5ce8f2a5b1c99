// Rigid bodies: forces and their modes, gravity and drag, and solid contacts of dynamic bodies
// (collision enter, push-out, resting).

#include <gtest/gtest.h>

#include "tests/engine/physics/ContactFixture.h"

namespace engine::testing {
namespace {

TEST(Body, ForcesFollowTheirModeAndRelativeForcesTurnWithTheBody) {
  struct Case {
    ForceMode mode;
    bool relative;
    Vector3 velocity;  // after one 0.02 s step, for a push of 10 along local +z on a 2 kg body
  } cases[] = {
      {ForceMode::Force, true, {0.1f, 0, 0}},  // turned 90° about y: local +z is world +x
      {ForceMode::Acceleration, true, {0.2f, 0, 0}},
      {ForceMode::Impulse, true, {5, 0, 0}},
      {ForceMode::VelocityChange, true, {10, 0, 0}},
      {ForceMode::VelocityChange, false, {0, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    ContactWorld w;
    GameObject* go = w.Make("body");
    go->transform()->SetEulerAngles({0, 90, 0});
    Rigidbody* rb = ContactWorld::Body(go, false);
    rb->mass = 2;
    if (c.relative) rb->AddRelativeForce({0, 0, 10}, c.mode);
    else rb->AddForce({0, 0, 10}, c.mode);
    w.Step();
    EXPECT_NEAR(glm::length(rb->velocity - c.velocity), 0, 1e-4f);
    EXPECT_NEAR(glm::length(go->transform()->Position() - c.velocity * 0.02f), 0, 1e-5f) << "semi-implicit: moved by the new velocity";
    w.Step();
    EXPECT_NEAR(glm::length(rb->velocity - c.velocity), 0, 1e-4f) << "a force lasts one step";
  }
}

TEST(Body, GravityAndDragMoveDynamicBodiesOnlyAndKinematicOnesIgnoreForces) {
  ContactWorld w;
  GameObject* falling = w.Make("falling", {0, 10, 0});
  Rigidbody* dyn = falling->AddComponent<Rigidbody>();
  GameObject* held = w.Make("held", {0, 10, 0});
  Rigidbody* kin = held->AddComponent<Rigidbody>();
  kin->isKinematic = true;
  kin->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  GameObject* slowed = w.Make("slowed");
  Rigidbody* dragged = ContactWorld::Body(slowed, false);
  dragged->drag = 5;
  dragged->velocity = {10, 0, 0};
  w.Step();
  EXPECT_NEAR(dyn->velocity.y, -9.81f * 0.02f, 1e-5f);
  EXPECT_NEAR(falling->transform()->Position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-5f);
  EXPECT_EQ(held->transform()->Position(), Vector3(0, 10, 0));
  EXPECT_EQ(kin->velocity, Vector3(0));
  EXPECT_NEAR(dragged->velocity.x, 9, 1e-4f);
  // The kinematic switch off: the body falls from then on, and forces apply.
  kin->isKinematic = false;
  kin->AddForce({0, 100, 0});
  w.Step();
  EXPECT_NEAR(kin->velocity.y, (100 - 9.81f) * 0.02f, 1e-4f);
}

TEST(Body, NothingIsPushedApartAFallingBodyPassesThroughWithOneCollision) {
  ContactWorld w;
  BoxCollider* floor = w.Box("floor", {0, 0, 0});
  floor->size = {10, 1, 10};  // top at y = 0.5
  GameObject* ball = w.Make("ball", {0, 3, 0});
  ball->AddComponent<SphereCollider>();
  Rigidbody* rb = ball->AddComponent<Rigidbody>();
  ContactProbe* probe = w.Probe(ball);
  ContactJournal all;
  for (int i = 0; i < 60; ++i)
    for (std::string& line : w.Step()) all.push_back(std::move(line));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (ContactJournal{"ball.Collision(floor)", "floor.Collision(ball)"}));
  EXPECT_LT(ball->transform()->Position().y, -3.0f) << "no contact response";
  EXPECT_LT(rb->velocity.y, -10.0f);
  ASSERT_EQ(probe->collisions.size(), 1u);
  const Collision& c = probe->collisions[0];
  EXPECT_EQ(c.collider, floor);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_GT(c.relativeVelocity.y, 5) << "the floor's velocity minus the ball's";
  const Collision& other = floor->gameObject()->GetComponent<ContactProbe>()->collisions.at(0);
  EXPECT_EQ(other.rigidbody, rb);
  EXPECT_NEAR(other.normal.y, -c.normal.y, 1e-5f);
}

// A solid contact that carries on reports nothing, so the step does not work out its contact;
// each new enter must still report its own: a ball passing through a wall, back and through again.
TEST(Body, EachCollisionEnterReportsTheContactOfItsOwnStep) {
  ContactWorld w;
  BoxCollider* wall = w.Box("wall", {0, 0, 0});
  wall->size = {1, 4, 4};
  GameObject* ball = w.Make("ball", {-1.2f, 0, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  Rigidbody* rb = ball->AddComponent<Rigidbody>();
  rb->useGravity = false;
  ContactProbe* probe = w.Probe(ball);
  rb->velocity = {10, 0, 0};  // 0.2 a step: in contact for several steps, then out past x = 0.75
  w.Step(14);
  rb->velocity = {-10, 0, 0};
  w.Step(20);
  ASSERT_EQ(probe->collisions.size(), 2u) << "in from the left, then in again from the right";
  EXPECT_NEAR(probe->collisions[0].normal.x, -1, 1e-5f);
  EXPECT_NEAR(probe->collisions[1].normal.x, 1, 1e-5f);
  EXPECT_NEAR(probe->collisions[0].relativeVelocity.x, -10, 1e-4f);
  EXPECT_NEAR(probe->collisions[1].relativeVelocity.x, 10, 1e-4f);
}

TEST(Body, FreezesKinematicSwitchAndRelativeForce) {
  struct Case {
    const char* name;
    uint32_t constraints;
    bool kinematicFirst;  // kinematic for the first step, dynamic from the second
    Vector3 force;        // relative force, added before each step
    Vector3 moved;        // after two steps, starting at rest with velocity (1, 1, 1) and turned 90° about y
    Vector3 velocity;
  } cases[] = {
      {"free", RigidbodyConstraints::None, false, {0, 0, 0}, {0.04f, 0.04f, 0.04f}, {1, 1, 1}},
      {"frozen x and z", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, false,
       {0, 0, 0}, {0, 0.04f, 0}, {0, 1, 1 * 0}},
      {"kinematic then dynamic", RigidbodyConstraints::None, true, {0, 0, 0}, {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
      // 100 N forward in the body's space (turned to +x) on 1 kg: +2 units/s per 0.02 s step.
      {"relative force", RigidbodyConstraints::None, false, {0, 0, 100}, {0.04f + 0.02f * 6, 0.04f, 0.04f}, {5, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContactWorld w;
    GameObject* go = w.Make("body");
    go->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
    Rigidbody* rb = ContactWorld::Body(go, c.kinematicFirst);
    rb->velocity = {1, 1, 1};
    rb->constraints = c.constraints;
    for (int step = 0; step < 2; ++step) {
      rb->AddRelativeForce(c.force);
      w.Step();
      rb->isKinematic = false;
    }
    const Vector3 at = go->transform()->Position();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(at[i], c.moved[i], 1e-4f) << "axis " << i;
      EXPECT_NEAR(rb->velocity[i], c.velocity[i], 1e-4f) << "axis " << i;
    }
  }
}

TEST(Body, ACollisionHandlerMayDestroyWhatItHit) {
  ContactWorld w;
  BoxCollider* crate = w.Box("crate", {0, 0, 0});
  const Ref<GameObject> crateRef = crate->gameObject();
  for (int i = 0; i < 3; ++i) {
    BoxCollider* ball = w.Box("ball", {0.1f * static_cast<float>(i), 0.9f, 0});
    ContactWorld::Body(ball->gameObject(), false);
    ball->gameObject()->GetComponent<ContactProbe>()->onCollision = [](ContactProbe&, const Collision& c) {
      GameObject::DestroyImmediate(c.gameObject);
    };
  }
  w.Step(2);
  EXPECT_FALSE(crateRef);
}

}  // namespace
}  // namespace engine::testing
