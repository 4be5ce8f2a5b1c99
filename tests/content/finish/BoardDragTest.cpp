// The shipped gameplay scene, pressed with real mouse events: the run's invisible steering panel
// takes the finger during the run, and lets it through to the board once the squad stands there.

#include <gtest/gtest.h>

#include "game/finish/CharFinish1.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerController.h"
#include "game/services/Profile.h"
#include "tests/content/finish/BoardPointerFixture.h"

namespace {

using namespace engine;

using BoardDragTest = contenttest::BoardPointerFixture;

TEST_F(BoardDragTest, TheSteeringPanelTakesTheFingerUntilTheGoalAndTheBoardAfterIt) {
  // Fixes the screen size the mouse positions refer to, so (270, 480) is its centre.
  world->GetInput().SetScreenSize(540, 960);
  Kelvana::Gameplay* gameplay = Open("Run_Straight");
  ASSERT_NE(gameplay, nullptr);
  gameplay->Play();
  Frames(2);
  Mouse(InputEvent::Type::MouseDown, {270, 480});
  EXPECT_TRUE(gameplay->touchField->Pressed) << "the run steers";
  // The finger is lifted before the goal, so the later drag begins with a press of its own.
  Mouse(InputEvent::Type::MouseUp, {270, 480});
  gameplay->Goal();  // as the goal's trigger does
  // Three seconds of frames let the squad reach its slots. Dragging is refused before that, hence
  // the assertion that follows.
  Frames(180);
  ASSERT_TRUE(MergeChild::canDrag());

  auto* board = gameplay->finishController->gameObject()->GetComponent<MergeChild>();
  ASSERT_FALSE(board->listCharFinish.empty());
  CharFinish1* unit = board->listCharFinish.front().Get();
  SlotFinish3* free = nullptr;
  // The loop does not stop at the first match, so it ends with the last free slot, or with null
  // when the board is full.
  for (const auto& s : board->mergeChild)
    if (s && s->isFree()) free = s.Get();
  ASSERT_NE(free, nullptr);
  // Aims a little above the unit's origin, at its body, because the press has to hit the unit
  // itself.
  const Vector2 from = ScreenOf(unit->transform()->Position() + Vector3(0, 0.8f, 0));
  // The target point is projected at the height of the carried unit. Aiming at the slot's own
  // height would put the unit beside it under a tilted camera.
  const Vector2 to = ScreenOf(free->transform()->Position() + Vector3(0, 1, 0));  // held at height 1
  Mouse(InputEvent::Type::MouseDown, from);
  // Moves in eight equal steps as a real finger would; step 4 is halfway and step 8 lands exactly
  // on the target.
  for (int i = 1; i <= 8; ++i) Mouse(InputEvent::Type::MouseMove, from + (to - from) * (static_cast<float>(i) / 8));
  EXPECT_FALSE(gameplay->touchField->Pressed);
  EXPECT_NEAR(unit->transform()->Position().y, 1, 1e-4f) << "held up under the finger";
  Mouse(InputEvent::Type::MouseUp, to);
  Frames(4);
  // Compares slot objects, so landing on another free slot would fail.
  EXPECT_EQ(unit->slotFinish3.Get(), free);
}

TEST_F(BoardDragTest, ASavedBoardIsRebuiltOnTheShippedFinishArea) {
  // A fixed time instead of the current one keeps the record the same on every run.
  Kelvana::UserData saved = Kelvana::Profile::NewRecord(std::chrono::local_seconds{});
  // The first number is the slot and the second the level: a level 8 shooter on slot 2 and, below,
  // a level 6 melee unit on slot 5.
  saved.listShotFinish = {Kelvana::SaveShotFinishData(2, 8)};
  saved.listTeammateFinish = {Kelvana::SaveTeammateFinishData(5, 6)};
  std::string error;
  // The save has to be on disk before the scene opens, because the board is rebuilt from it then.
  ASSERT_TRUE(Kelvana::Profile::WriteSaveFile(_dir / "save.dat", saved, Kelvana::Profile::Passphase, &error)) << error;

  Kelvana::Gameplay* gameplay = Open("Run_Straight");
  ASSERT_NE(gameplay, nullptr);
  auto* board = gameplay->finishController->gameObject()->GetComponent<MergeChild>();
  bool shooterOnSlot2 = false;
  // Level and slot must match on the same unit, wherever it stands in the list. The null test
  // comes first because an entry may be empty.
  for (const auto& u : board->listCharFinish) shooterOnSlot2 |= u && u->currentLevel == 8 && u->slotFinish3->index == 2;
  bool meleeOnSlot5 = false;
  for (const auto& u : board->listTeammateFinish) meleeOnSlot5 |= u && u->currentLevel == 6 && u->slotFinish3->index == 5;
  EXPECT_TRUE(shooterOnSlot2);
  EXPECT_TRUE(meleeOnSlot5);
}

}  // namespace
