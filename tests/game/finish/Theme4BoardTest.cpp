// A Theme4 board is turned round: its bounds markers lie the other way, saved units come back
// facing backwards (preset ones do not), bought units face backwards too, and a drop is judged
// against the turned-round bounds, so a merge on the board works and a drop beyond it returns.

#include <cmath>

#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

class Theme4BoardTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    board.theme4 = true;
  }
  static float Yaw(const engine::Component* c) {
    const float y = std::fmod(c->transform()->EulerAngles().y + 360.0f, 360.0f);
    return std::round(y);
  }
};

TEST_F(Theme4BoardTest, SavedAndBoughtUnitsFaceBackPresetsDoNot) {
  board.presetIndex = {4};
  board.presetLevel = {8};
  WriteSave({{{0, 2}}, {{1, 3}}}, 1000);
  OpenBoard();
  ASSERT_EQ(gameplay()->typeThemeGameplay, TypeTheme::Theme4);
  ASSERT_EQ(Board()->listCharFinish.size(), 2u);
  EXPECT_EQ(Yaw(Board()->listCharFinish[0].Get()), 180) << "the saved shooter";
  EXPECT_EQ(Yaw(Board()->listCharFinish[1].Get()), 0) << "the preset shooter";
  ASSERT_EQ(Board()->listTeammateFinish.size(), 1u);
  EXPECT_EQ(Yaw(Board()->listTeammateFinish[0].Get()), 180) << "the saved melee unit";

  ReachGoal();
  Home()->OnClickBuyShot();
  EXPECT_EQ(Yaw(Board()->listCharFinish.back().Get()), 180) << "a bought shooter";
}

TEST_F(Theme4BoardTest, DropsAreJudgedAgainstTheTurnedRoundBounds) {
  WriteSave({}, 0);
  OpenBoard();
  MergeChild::SetcanDrag(true);
  CharFinish1* a = PutShooter(0, 4);
  CharFinish1* b = PutShooter(2, 4);
  CharFinish1* c = PutShooter(3, 2);
  EXPECT_TRUE(a->InBoard({0, 0, 31}));
  EXPECT_FALSE(a->InBoard({0, 0, 36}));
  EXPECT_FALSE(a->InBoard({5, 0, 31}));

  const engine::Vector3 home = c->transform()->Position();
  DragTo(c, {0, 0, 36.5f});  // past the board's far edge
  EXPECT_EQ(c->transform()->Position(), home);

  DragTo(a, b->transform()->Position());
  ASSERT_EQ(Board()->listCharFinish.size(), 2u);
  EXPECT_EQ(b->currentLevel, 8);
  EXPECT_TRUE(Slot(0)->isFree());
}

}  // namespace
}  // namespace boardtest
