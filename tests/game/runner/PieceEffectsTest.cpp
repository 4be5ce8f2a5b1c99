// The small shared effect and motion components: how long effect copies stay, the debris throw,
// the jump's box switch, and the turners.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/runner/Char2048.h"
#include "game/runner/effects/AnimEventJump.h"
#include "game/runner/effects/BreakBaseAnim.h"
#include "game/runner/effects/EffectBreak.h"
#include "game/runner/effects/SelfDestruct.h"
#include "game/runner/effects/Turners.h"

namespace {

using engine::GameObject;

class PieceEffectsTest : public ::testing::Test {
 protected:
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Frame(1.0 / 60.0);
  }
  engine::Runtime world;
};

// The steps add up to 0.9, 1.1, 3.8 and 4.1 s, so each pair of checks brackets one limit: about 1
// s until the break effect hides, about 4 s until the other object is destroyed.
TEST_F(PieceEffectsTest, EffectCopiesHideOrGoOnTime) {
  GameObject* breakEff = GameObject::Create("Break");
  breakEff->AddComponent<EffectBreak>();
  // A Ref tests false once its object is destroyed, which a plain pointer could not tell.
  engine::Ref<GameObject> doomed = GameObject::Create("Doomed");
  doomed->AddComponent<SelfDestruct>();
  engine::Ref<GameObject> kept = GameObject::Create("Kept");
  // A time of 0 means that the object stays, not that it goes at once.
  kept->AddComponent<SelfDestruct>()->selfdestruct_in = 0;
  Seconds(0.9f);
  EXPECT_TRUE(breakEff->ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(breakEff->ActiveSelf());
  Seconds(2.7f);
  EXPECT_TRUE(doomed) << "3.8 s";
  Seconds(0.3f);
  EXPECT_FALSE(doomed) << "4.1 s";
  EXPECT_TRUE(kept);
}

TEST_F(PieceEffectsTest, DebrisWaitsHiddenThenFliesAndHidesHalfASecondLater) {
  GameObject* debris = GameObject::Create("Debris");
  engine::Rigidbody* bodies[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* chunk = GameObject::Create("Chunk", debris->transform());
    // The second chunk is rolled a quarter turn about z, so its own up axis points along -x. That
    // tells a push along each chunk's axis from one along the world's up.
    chunk->transform()->SetLocalEulerAngles({0, 0, i ? 90.0f : 0.0f});
    chunk->AddComponent<engine::BoxCollider>();
    bodies[i] = chunk->AddComponent<engine::Rigidbody>();
    bodies[i]->isKinematic = true;
    bodies[i]->useGravity = false;
  }
  // The test never fills the component's list of bodies; the component finds the two chunks below
  // it by itself.
  auto* anim = debris->AddComponent<BreakBaseAnim>();
  Seconds(0.1f);
  EXPECT_FALSE(debris->ActiveSelf());
  ASSERT_EQ(anim->rigidbodies.size(), 2u);
  anim->Anim();
  Seconds(0.1f);
  EXPECT_TRUE(debris->ActiveSelf()) << "shown while the chunks fly";
  EXPECT_FALSE(bodies[0]->isKinematic);
  // 100 along each chunk's own up axis on 1 kg for one step of 0.02 s.
  EXPECT_NEAR(bodies[0]->velocity.y, 2.0f, 0.01f);
  EXPECT_NEAR(bodies[1]->velocity.x, -2.0f, 0.01f);
  // 0.55 s since the throw, just past the half second.
  Seconds(0.45f);
  EXPECT_FALSE(debris->ActiveSelf());
}

TEST_F(PieceEffectsTest, TheJumpSwitchesTheMembersBoxOffAndOn) {
  GameObject* member = GameObject::Create("Member");
  auto* box = member->AddComponent<engine::BoxCollider>();
  // Disabled because only its presence on the member matters here, not its play.
  member->AddComponent<Char2048>()->SetEnabled(false);
  GameObject* model = GameObject::Create("Model", member->transform());
  auto* jump = model->AddComponent<AnimEventJump>();
  // A few frames for the jump component to start before its events are called by hand.
  Seconds(0.05f);
  jump->OffBox();
  EXPECT_FALSE(box->enabled);
  jump->OnBox();
  EXPECT_TRUE(box->enabled);
}

TEST_F(PieceEffectsTest, TurnersTurnByTimeOrByFrame) {
  GameObject* round = GameObject::Create("Round");
  auto* r = round->AddComponent<AutoRound>();
  r->speed = 45;
  GameObject* tumble = GameObject::Create("Tumble");
  tumble->AddComponent<Rotation>();
  Seconds(1.0f);
  // A positive speed lowers the angle: 0 - 45 is read back as 315.
  EXPECT_NEAR(round->transform()->LocalEulerAngles().y, 360.0f - 45.0f, 1.0f) << "45 a second the other way";
  // 60 frames of 10 degrees: 600, one and two thirds of a turn, whatever the frame time.
  const engine::Vector3 fwd = tumble->transform()->Forward();
  // 600 degrees is one full turn and 240 more. Turned about x, the forward axis has y =
  // -sin(240°), about 0.87.
  EXPECT_NEAR(fwd.y, -std::sin(240.0f * 3.14159265f / 180.0f), 1e-3);
  r->isRound = false;
  const float y = round->transform()->LocalEulerAngles().y;
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(round->transform()->LocalEulerAngles().y, y);
}

}  // namespace
