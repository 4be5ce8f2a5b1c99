// The merge board: the squad walking onto it at the goal, units dragged, dropped and merged
// through the pointer, slot lighting, and the board saved at the fight and restored at the next
// level, also from a board with more slots.

#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

class BoardTest : public BoardFixture {};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(BoardTest, AtTheGoalTheStrongestMembersWalkOntoTheFreeSlotsAndTheRestAreHidden) {
  layout.squad = {{-1, 2}, {0, 8}, {1, 4}, {2, 2}};
  board.slots = 3;
  OpenBoard();
  gameplay()->Goal();
  Frames(1);
  EXPECT_TRUE(MergeChild::canDrag()) << "a member was left without a slot";
  EXPECT_FALSE(squad()->listChar2048s[3]->gameObject()->ActiveSelf()) << "the weakest, last in list order, is hidden";
  EXPECT_TRUE(squad()->listChar2048s[0]->gameObject()->ActiveSelf());
  Frames(70);
  EXPECT_EQ(Units(Board()->listCharFinish), (Pairs{{0, 8}, {1, 4}, {2, 2}}));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Slot(i)->isFree());
  for (const auto& m : squad()->listChar2048s) EXPECT_FALSE(m->gameObject()->ActiveSelf());
  EXPECT_EQ(squad()->listChar2048s.size(), 4u) << "the squad list is kept";
  const CharFinish1* strongest = Board()->listCharFinish[0].Get();
  EXPECT_EQ(strongest->coeffDmg, squad()->coeffDmg);
  EXPECT_FLOAT_EQ(strongest->fireRate, squad()->fireRate);
  EXPECT_NEAR(strongest->transform()->Position().y, Slot(0)->transform()->Position().y + 0.04f, 1e-4);
}

TEST_F(BoardTest, WithFreeSlotsForEveryoneDraggingStartsWithTheFirstArrival) {
  layout.squad = {{0, 2}, {1, 4}};  // unequal, so they do not merge on the way
  OpenBoard();
  gameplay()->Goal();
  Frames(30);
  EXPECT_FALSE(MergeChild::canDrag());
  Frames(40);
  EXPECT_TRUE(MergeChild::canDrag());
  EXPECT_EQ(Board()->listCharFinish.size(), 2u);
}

TEST_F(BoardTest, DroppingAUnitDecidesByWhatItLandsOn) {
  OpenBoard();
  MergeChild::SetcanDrag(true);
  CharFinish1* a = PutShooter(0, 2);
  CharFinish1* b = PutShooter(1, 2);
  CharFinish1* c = PutShooter(2, 4);
  TeammateController* m = PutMelee(4, 3);
  Frames(2);
  EXPECT_TRUE(Slot(0)->vfx->ActiveSelf()) << "two level-2 shooters light their slots";
  EXPECT_FALSE(Slot(2)->vfx->ActiveSelf());
  EXPECT_FALSE(Slot(4)->vfx->ActiveSelf());

  // Onto another level: back to where it was pressed.
  const engine::Vector3 home = a->transform()->Position();
  DragTo(a, c->transform()->Position());
  EXPECT_NEAR(engine::math::Distance(a->transform()->Position(), home), 0, 1e-3);
  EXPECT_EQ(c->currentLevel, 4);
  // Onto the other kind: back as well; shooters and melee units never merge.
  DragTo(m, b->transform()->Position());
  EXPECT_EQ(m->slotIndex(), 4);
  EXPECT_NEAR(m->transform()->Position().z, Slot(4)->transform()->Position().z, 1e-3);
  // Off the board: back.
  DragTo(a, {0, 0, 40});
  EXPECT_NEAR(engine::math::Distance(a->transform()->Position(), home), 0, 1e-3);
  // Onto a free slot: the unit takes it and frees its old one.
  DragTo(a, Slot(3)->transform()->Position());
  EXPECT_EQ(a->slotIndex(), 3);
  EXPECT_TRUE(Slot(0)->isFree());
  EXPECT_FALSE(Slot(3)->isFree());
  // Onto an equal shooter: the one underneath doubles, the dragged one goes and frees its slot.
  DragTo(a, b->transform()->Position());
  EXPECT_EQ(b->currentLevel, 4);
  EXPECT_TRUE(b->mergeEff->ActiveSelf());
  EXPECT_FALSE(a->gameObject()->ActiveSelf());
  EXPECT_TRUE(Slot(3)->isFree());
  EXPECT_EQ(Units(Board()->listCharFinish), (Pairs{{1, 4}, {2, 4}}));
  Frames(2);
  EXPECT_FALSE(Slot(0)->vfx->ActiveSelf());
  EXPECT_TRUE(Slot(1)->vfx->ActiveSelf()) << "the new level-4 shooter has a partner";
}

TEST_F(BoardTest, UnitsIgnoreThePointerWhileDraggingIsOff) {
  OpenBoard();
  CharFinish1* a = PutShooter(0, 2);
  PutShooter(1, 2);
  Frames(1);
  ASSERT_FALSE(MergeChild::canDrag());
  const engine::Vector3 home = a->transform()->Position();
  DragTo(a, Slot(1)->transform()->Position());
  EXPECT_NEAR(engine::math::Distance(a->transform()->Position(), home), 0, 1e-3);
  EXPECT_EQ(Board()->listCharFinish.size(), 2u);
}

TEST_F(BoardTest, MeleeUnitsMergeWithTheirOwnKindAndCarryTheWeaponOfTheirLevel) {
  OpenBoard();
  MergeChild::SetcanDrag(true);
  TeammateController* a = PutMelee(0, 3);
  TeammateController* b = PutMelee(1, 3);
  Frames(1);
  DragTo(a, b->transform()->Position());
  EXPECT_EQ(b->currentLevel, 6);
  EXPECT_TRUE(b->_weaponTheme1[1]->ActiveSelf());
  EXPECT_FALSE(b->_weaponTheme1[0]->ActiveSelf());
  EXPECT_EQ(Units(Board()->listTeammateFinish), (Pairs{{1, 6}}));

  const struct {
    int level, weapon;
  } cases[] = {{3, 0}, {6, 1}, {12, 2}, {192, 6}, {384, 6}, {5, -1}, {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(TeammateController::WeaponIndex(c.level), c.weapon) << c.level;
}

TEST_F(BoardTest, StartingTheFightSavesTheBoardInListOrder) {
  OpenBoard();
  PutShooter(4, 8);
  PutMelee(2, 6);
  PutShooter(0, 2);
  Frames(1);
  Home()->OnClickStartFight();
  EXPECT_TRUE(runner()->charIsAttack);
  EXPECT_EQ(*Kelvana::Profile::ListSaveShotData(), (std::vector<Kelvana::SaveShotFinishData>{{4, 8}, {0, 2}}));
  EXPECT_EQ(*Kelvana::Profile::ListSaveTeammateData(), (std::vector<Kelvana::SaveTeammateFinishData>{{2, 6}}));
}

TEST_F(BoardTest, ARestoredBoardUsesSavedSlotsAndFitsSavesFromALargerBoard) {
  board.slots = 3;
  board.presetIndex = {1};
  board.presetLevel = {16};
  WriteSave({{{2, 4}, {5, 8}, {9, 2}}, {{0, 6}}});
  OpenBoard();
  // The melee unit first, then the shooters: slot 2 as saved, slot 5 past the board takes the
  // first free slot (1), slot 9 finds none and is left out; the preset stands on slot 1 as well.
  EXPECT_EQ(Units(Board()->listTeammateFinish), (Pairs{{0, 6}}));
  EXPECT_EQ(Units(Board()->listCharFinish), (Pairs{{2, 4}, {1, 8}, {1, 16}}));
  EXPECT_EQ(Board()->listCharFinish[0]->coeffDmg, 1);
  EXPECT_FLOAT_EQ(Board()->listCharFinish[0]->fireRate, 1.0f);
  EXPECT_TRUE(log.Contains("slot 5 is past this board's 3 slots; placed on slot 1 instead"));
  EXPECT_TRUE(log.Contains("slot 9 is past this board's 3 slots; no slot is free, left out"));
  EXPECT_FALSE(MergeChild::canDrag());
}

}  // namespace
}  // namespace boardtest
