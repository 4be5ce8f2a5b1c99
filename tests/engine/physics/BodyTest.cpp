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

TEST(Body, ADynamicBodyLandsOnTheFloorOnceAndRestsThere) {
  ContactWorld w;
  BoxCollider* floor = w.Box("floor", {0, 0, 0});
  floor->size = {10, 1, 10};  // top at y = 0.5
  GameObject* ball = w.Make("ball", {0, 3, 0});
  ball->AddComponent<SphereCollider>();
  Rigidbody* rb = ball->AddComponent<Rigidbody>();
  ContactProbe* probe = w.Probe(ball);
  ContactJournal all;
  for (int i = 0; i < 150; ++i)
    for (std::string& line : w.Step()) all.push_back(std::move(line));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (ContactJournal{"ball.Collision(floor)", "floor.Collision(ball)"}));
  EXPECT_NEAR(ball->transform()->Position().y, 1.0f, 0.02f);
  EXPECT_NEAR(rb->velocity.y, 0, 1e-4f);
  ASSERT_EQ(probe->collisions.size(), 1u);
  const Collision& c = probe->collisions[0];
  EXPECT_EQ(c.collider, floor);
  EXPECT_EQ(c.gameObject, floor->gameObject());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(c.normal.y, 1, 1e-4f);
  EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
  EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2), 0.4f) << "the floor's velocity minus the ball's";
  const Collision& other = floor->gameObject()->GetComponent<ContactProbe>()->collisions.at(0);
  EXPECT_EQ(other.rigidbody, rb);
  EXPECT_NEAR(other.normal.y, -1, 1e-4f);
  EXPECT_LT(other.relativeVelocity.y, -5);
}

TEST(Body, SolidContactsPushDynamicBodiesApartByMass) {
  struct Case {
    bool otherBody, otherKinematic;
    float moved;     // how far the mover is pushed out of its 0.5 overlap (the other takes the rest)
    float velocity;  // the mover's velocity after the contact, from -1 into the other
  } cases[] = {
      {false, false, 0.5f, 0},       // static: the dynamic body goes all the way and stops
      {true, true, 0.5f, 0},         // kinematic: the same, and the kinematic body stays
      {true, false, 0.25f, -0.5f},   // two equal dynamic bodies share push and momentum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    ContactWorld w;
    BoxCollider* mover = w.Box("mover", {0.5f, 0, 0});
    Rigidbody* rb = ContactWorld::Body(mover->gameObject(), false);
    rb->velocity = {-1, 0, 0};  // reaches x = 0.48 in the step: half a box into the block
    BoxCollider* block = w.Box("block", {-0.02f, 0, 0});
    Rigidbody* other = c.otherBody ? ContactWorld::Body(block->gameObject(), c.otherKinematic) : nullptr;
    EXPECT_EQ(w.Step().size(), 2u);
    const float x = mover->transform()->Position().x, bx = block->transform()->Position().x;
    EXPECT_NEAR(x - 0.48f, c.moved, 1e-4f);
    EXPECT_NEAR(-0.02f - bx, 0.5f - c.moved, 1e-4f);
    EXPECT_NEAR(rb->velocity.x, c.velocity, 1e-4f);
    if (other) {
      EXPECT_NEAR(other->velocity.x, c.otherKinematic ? 0 : -0.5f, 1e-4f);
    }
    EXPECT_TRUE(w.Step(3).empty()) << "one contact, no repeated enters";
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
