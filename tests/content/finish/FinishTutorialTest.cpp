// The first level's merge tutorial on the shipped gameplay scene, pressed with real mouse events:
// its hints stay until a shooter of the squad is dragged onto the tutorial shooter, and later
// levels have no tutorial.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/finish/TutorialInit.h"
#include "game/level/Gameplay.h"
#include "game/services/Profile.h"
#include "tests/content/finish/BoardPointerFixture.h"

namespace {

using namespace engine;

class FinishTutorialTest : public contenttest::BoardPointerFixture {
 protected:
  void StartOnLevel(int level) {
    Kelvana::UserData saved = Kelvana::Profile::NewRecord(std::chrono::local_seconds{});
    saved.level = level;
    std::string error;
    ASSERT_TRUE(Kelvana::Profile::WriteSaveFile(_dir / "save.dat", saved, Kelvana::Profile::Passphase, &error)) << error;
  }
  static TutorialInit* FindTutorial() {
    Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
    return g ? g->gameObject()->GetComponentInChildren<TutorialInit>(true) : nullptr;
  }
};

TEST_F(FinishTutorialTest, OnTheFirstLevelTheHintsGoOnceASquadShooterIsDraggedOntoTheTutorialShooter) {
  world->GetInput().SetScreenSize(540, 960);
  Kelvana::Gameplay* gameplay = Open("Run_Straight");  // a new profile plays level 1
  ASSERT_NE(gameplay, nullptr);
  TutorialInit* tut = FindTutorial();
  ASSERT_NE(tut, nullptr);
  CharFinish1* pupil = tut->charFinish1.Get();
  ASSERT_NE(pupil, nullptr);
  EXPECT_EQ(pupil->currentLevel, 2);
  EXPECT_FALSE(tut->slotFinish3->isFree());
  ASSERT_TRUE(tut->arrow);
  ASSERT_TRUE(tut->handTut);
  const float arrowY = tut->arrow->transform()->LocalPosition().y;

  gameplay->Play();
  Frames(2);
  gameplay->Goal();  // as the goal's trigger does
  Frames(180);
  ASSERT_TRUE(MergeChild::canDrag());
  EXPECT_LT(tut->arrow->transform()->LocalPosition().y, arrowY) << "the arrow bobs";
  const float handX = tut->handTut->hand->transform()->LocalPosition().x;
  EXPECT_GT(handX, 0) << "the hand slides towards the shooter";
  EXPECT_LT(handX, 2.85f + 1e-3f);

  auto* board = gameplay->finishController->gameObject()->GetComponent<MergeChild>();
  CharFinish1* two = nullptr;
  CharFinish1* four = nullptr;
  for (const auto& u : board->listCharFinish) {
    if (u && u.Get() != pupil && u->currentLevel == 2 && !two) two = u.Get();
    if (u && u->currentLevel == 4 && !four) four = u.Get();
  }
  ASSERT_NE(two, nullptr) << "the level's squad brings a level-2 shooter";
  ASSERT_NE(four, nullptr);
  const Vector3 lift(0, 0.8f, 0);

  // A shooter of another level is no partner: it goes back and the hints stay.
  Drag(four->transform()->Position() + lift, pupil->transform()->Position() + lift);
  EXPECT_EQ(pupil->currentLevel, 2);
  EXPECT_TRUE(tut->Enabled());
  EXPECT_TRUE(tut->arrow->gameObject()->ActiveSelf());

  Drag(two->transform()->Position() + lift, pupil->transform()->Position() + lift);
  EXPECT_EQ(pupil->currentLevel, 4);
  Frames(1);
  EXPECT_FALSE(tut->Enabled());
  EXPECT_FALSE(tut->arrow->gameObject()->ActiveSelf());
  EXPECT_FALSE(tut->handTut->gameObject()->ActiveSelf());
  EXPECT_TRUE(pupil->gameObject()->ActiveInHierarchy()) << "the merged shooter stays on the board";

  // It is one of the board's shooters: saved with the board when the fight starts.
  EXPECT_EQ(std::count_if(board->listCharFinish.begin(), board->listCharFinish.end(),
                          [pupil](const auto& u) { return u.Get() == pupil; }), 1);
  Kelvana::Profile::SaveShotFinish(board->listCharFinish);
  const auto saved = Kelvana::Profile::ListSaveShotData();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(std::any_of(saved->begin(), saved->end(), [&](const Kelvana::SaveShotFinishData& d) {
    return d.currentLevel == 4 && d.indexSlot == pupil->slotFinish3->index;
  })) << "the tutorial's merged shooter is saved on its slot";
}

TEST_F(FinishTutorialTest, LaterLevelsHaveNoTutorial) {
  StartOnLevel(2);
  ASSERT_NE(Open("Run_Straight"), nullptr);
  EXPECT_EQ(FindTutorial(), nullptr);
}

}  // namespace
