// The merge tutorial: its hints stay until the tutorial shooter absorbs another shooter, and go at
// once when the tutorial is hidden.

#include "game/finish/TutorialInit.h"
#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

class TutorialTest : public BoardFixture {
 protected:
  /// A tutorial on slot 1 with its own shooter, an arrow and a hand.
  TutorialInit* AddTutorial() {
    engine::GameObject* root = engine::GameObject::Create("Tutorial", gameplay()->transform());
    root->SetActive(false);
    auto* tut = root->AddComponent<TutorialInit>();
    tut->charFinish1 = MergeChild::SpawnUnit<CharFinish1>(kShooter, Slot(1)->transform()->Position(), false);
    Slot(1)->SetBusy();
    tut->slotFinish3 = Slot(1);
    tut->mergeChild = Board();
    engine::GameObject* arrowGo = engine::GameObject::Create("Arrow", root->transform());
    arrowGo->AddComponent<TutorialArrow>();
    engine::GameObject* handGo = engine::GameObject::Create("HandHint", root->transform());
    auto* hand = handGo->AddComponent<HandTut>();
    hand->hand = engine::GameObject::Create("Hand", handGo->transform());
    tut->handTut = hand;
    root->SetActive(true);
    return tut;
  }
};

TEST_F(TutorialTest, TheHintsStayUntilTheTutorialShooterHasAbsorbedAnother) {
  OpenBoard();
  MergeChild::SetcanDrag(true);
  TutorialInit* tut = AddTutorial();
  Frames(30);
  CharFinish1* pupil = tut->charFinish1.Get();
  EXPECT_EQ(pupil->currentLevel, 2);
  ASSERT_TRUE(tut->arrow);
  EXPECT_NE(tut->arrow->transform()->LocalPosition().y, 0) << "the arrow bobs";
  EXPECT_NE(tut->handTut->hand->transform()->LocalPosition().x, 0) << "the hand slides";

  // Dragging the tutorial shooter away merges it away: its level stays and so do the hints.
  CharFinish1* other = PutShooter(0, 2);
  Frames(1);
  DragTo(pupil, other->transform()->Position());
  EXPECT_EQ(other->currentLevel, 4);
  EXPECT_TRUE(tut->Enabled());
  EXPECT_TRUE(tut->arrow->gameObject()->ActiveSelf());

  // A new tutorial: another shooter dragged onto its shooter ends it.
  TutorialInit* second = AddTutorial();
  Frames(2);
  CharFinish1* visitor = PutShooter(2, 2);
  Frames(1);
  DragTo(visitor, second->charFinish1->transform()->Position());
  EXPECT_EQ(second->charFinish1->currentLevel, 4);
  EXPECT_FALSE(second->Enabled());
  EXPECT_FALSE(second->arrow->gameObject()->ActiveSelf());
  EXPECT_FALSE(second->handTut->gameObject()->ActiveSelf());
}

TEST_F(TutorialTest, HidingTheTutorialEndsItAtOnce) {
  OpenBoard();
  TutorialInit* tut = AddTutorial();
  Frames(2);
  tut->gameObject()->SetActive(false);
  EXPECT_FALSE(tut->Enabled());
  EXPECT_FALSE(tut->arrow->gameObject()->ActiveSelf());
  EXPECT_FALSE(tut->handTut->gameObject()->ActiveSelf());
  Frames(2);
}

}  // namespace
}  // namespace boardtest
