// The finish area's pieces: slot footprints and states, the x0 marker through the level, and the
// melee weapon's arming during the fight.

#include <gtest/gtest.h>

#include "game/finish/SlotFinish3.h"
#include "game/runner/Weapon.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

// Checks three finish pieces on their own: a slot's bounds and busy state, the x0 marker, and a
// melee weapon's collider. The last two are driven by setting the runner's flags directly and
// stepping frames.
class FinishTest : public RunFixture {};

TEST_F(FinishTest, ASlotHoldsOnlyPointsStrictlyInsideItsFootprint) {
  engine::GameObject* go = engine::GameObject::Create("Slot");
  auto* slot = go->AddComponent<SlotFinish3>();
  auto marker = [go](const char* name, engine::Vector3 at) {
    engine::Transform* t = engine::GameObject::Create(name, go->transform())->transform();
    t->SetPosition(at);
    return t;
  };
  // The x markers stand at z 0, outside the 4 to 6 span, so each marker can lend only the axis it
  // is named for.
  slot->bounderXMin = marker("xmin", {-1, 0, 0});
  slot->bounderXMax = marker("xmax", {1, 0, 0});
  slot->bounderZMin = marker("zmin", {0, 0, 4});
  slot->bounderZMax = marker("zmax", {0, 0, 6});
  // Height is ignored, so (0, 9, 5) is inside. Points exactly on x -1 or 1, or z 4 or 6, are out.
  const struct {
    engine::Vector3 pos;
    bool in;
  } cases[] = {{{0, 9, 5}, true}, {{-1, 0, 5}, false}, {{1, 0, 5}, false}, {{0, 0, 4}, false},
               {{0, 0, 6}, false}, {{0.99f, 0, 5.99f}, true}, {{2, 0, 5}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(slot->InBound(c.pos), c.in) << c.pos.x << "," << c.pos.y << "," << c.pos.z;

  slot->boxCollider = go->AddComponent<engine::BoxCollider>();
  slot->vfx = engine::GameObject::Create("vfx", go->transform());
  slot->SetColor();
  slot->SetBusy();
  EXPECT_FALSE(slot->isFree());
  EXPECT_FALSE(slot->boxCollider->enabled);
  EXPECT_TRUE(slot->vfx->ActiveSelf()) << "taking a slot keeps its highlight";
  slot->SetFree();
  EXPECT_TRUE(slot->isFree());
  EXPECT_TRUE(slot->boxCollider->enabled);
  EXPECT_FALSE(slot->vfx->ActiveSelf());
}

TEST_F(FinishTest, TheX0MarkerShowsDuringTheLevelAndHidesOnceTheFightIsOn) {
  layout.withGoal = false;
  Open();
  FinishController* finish = gameplay()->finishController.Get();
  EXPECT_FALSE(finish->cam2->ActiveSelf());
  Frames(1);
  EXPECT_TRUE(finish->x0->ActiveSelf());
  runner()->isLose = true;
  // Hidden by hand: a marker still being updated would show again next frame.
  finish->x0->SetActive(false);
  Frames(1);
  EXPECT_FALSE(finish->x0->ActiveSelf()) << "a decided run leaves it as it was";
  runner()->isLose = false;
  // isLose is cleared first, since a decided run leaves the marker alone.
  runner()->charIsAttack = true;
  finish->x0->SetActive(true);
  Frames(1);
  EXPECT_FALSE(finish->x0->ActiveSelf());
}

TEST_F(FinishTest, AMeleeWeaponArmsTwoSecondsIntoTheFightAndReArmsASecondAfterAStrike) {
  Open();
  engine::GameObject* go = engine::GameObject::Create("Weapon");
  auto* box = go->AddComponent<engine::BoxCollider>();
  auto* weapon = go->AddComponent<Weapon>();
  Frames(60);
  EXPECT_FALSE(box->enabled) << "nothing happens before the fight";
  runner()->charIsAttack = true;
  // At sixty frames a second the two seconds end near frame 120, between the checks at 110 and
  // 125. Had the 60 frames before the fight counted, the box would already be on at 110.
  Frames(110);
  EXPECT_FALSE(box->enabled);
  Frames(15);
  EXPECT_TRUE(box->enabled);
  Frames(5);
  EXPECT_EQ(weapon->count, 1.0f);
  box->enabled = false;  // a receiver took the strike
  Frames(50);
  EXPECT_FALSE(box->enabled);
  Frames(15);
  EXPECT_TRUE(box->enabled);
}

}  // namespace
}  // namespace runtest
