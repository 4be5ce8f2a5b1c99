// The squad of a Theme4 level, where every member runs turned round towards the camera ahead:
// recruits still join on the side they were touched from, and the row still merges and closes
// up as in the other themes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/game/runner/PiecesFixture.h"

namespace runtest {
namespace {

class Theme4SquadTest : public PiecesFixture {
 protected:
  static float WorldX(const engine::GameObject* go) { return go->transform()->Position().x; }
  static float Yaw(const engine::Transform* t) { return std::fmod(t->EulerAngles().y + 360.0f, 360.0f); }
  /// Local x of the listed members, smallest first.
  static std::vector<float> Row() {
    std::vector<float> row = Places();
    std::sort(row.begin(), row.end());
    return row;
  }
};

// Which side a fighter stands on is the same to the player whichever camera shows it, so a
// recruit that stays on its side of the touched member in the world stays there on screen too.
TEST_F(Theme4SquadTest, ARecruitJoinsOnTheSideItWasTouchedFrom) {
  const struct {
    TypeTheme theme;
    float recruitX;  // world x; the members stand at 0 and 1
    int touched;
    std::vector<float> row;
    float joinedAt;
  } cases[] = {
      {TypeTheme::Theme4, -0.8f, 0, {-1, 0, 1}, -1},
      {TypeTheme::Theme4, 1.8f, 1, {0, 1, 2}, 2},
      {TypeTheme::Theme4, 0.2f, 0, {0, 1, 2}, 1},  // right of the first: the second steps out
      {TypeTheme::Theme1, -0.8f, 0, {-1, 0, 1}, -1},
      {TypeTheme::Theme1, 0.2f, 0, {0, 1, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Tuning::Name(c.theme)) + " recruit at " + std::to_string(c.recruitX));
    TearDown();
    SetUp();
    layout.theme = c.theme;
    layout.squad = {{0, 2}, {1, 4}};
    OpenWithPieces();
    ASSERT_EQ(gameplay()->typeThemeGameplay, c.theme);
    Char2048* touched = squad()->listChar2048s[static_cast<size_t>(c.touched)].Get();
    const float side = c.recruitX - WorldX(touched->gameObject());
    Recruit r = MakeRecruit(squad()->transform()->Position() + engine::Vector3{c.recruitX, 0, 0});
    Seconds(1.0f);
    ASSERT_EQ(squad()->listChar2048s.size(), 3u);
    EXPECT_EQ(Row(), c.row);
    EXPECT_NEAR(r.go->transform()->LocalPosition().x, c.joinedAt, 0.01f);
    EXPECT_GT((WorldX(r.go) - WorldX(touched->gameObject())) * side, 0) << "it crossed over the member it touched";
    const float facing = c.theme == TypeTheme::Theme4 ? 180.0f : 0.0f;
    for (const auto& m : squad()->listChar2048s) EXPECT_NEAR(Yaw(m->transform()), facing, 0.5f) << m->Name();
    if (c.theme == TypeTheme::Theme4) {
      EXPECT_TRUE(r.member->canFire);
    }
  }
}

TEST_F(Theme4SquadTest, AJoinedRecruitMergesWithItsEqualNeighbourAndTheRowClosesUp) {
  layout.theme = TypeTheme::Theme4;
  layout.squad = {{0, 2}, {1, 4}};
  OpenWithPieces();
  Recruit r = MakeRecruit(squad()->transform()->Position() + engine::Vector3{-0.8f, 0, 0});
  r.member->currentLevel = 2;
  // The new 2 joins left of the 2, they become a 4, and that 4 meets the other 4.
  ASSERT_TRUE(RunUntil([] { return squad()->listChar2048s.size() == 1; }, 300));
  EXPECT_EQ(Levels(), (std::vector<int>{8}));
  Frames(60);
  EXPECT_EQ(Row().size(), 1u);
  EXPECT_EQ(gameplay()->CurrentState(), Kelvana::Gameplay::State::Init) << "merging never ends the level";
}

TEST_F(Theme4SquadTest, TheRowClosesUpAfterADeathAndAfterAMerge) {
  const struct {
    const char* what;
    std::vector<MemberPlace> squad;
    bool kill;
    std::vector<int> levels;
  } cases[] = {
      {"death", {{-1, 2}, {0, 4}, {1, 8}, {3, 4}}, true, {2, 8, 4}},
      {"merge", {{-2, 8}, {-1, 2}, {0, 2}, {1, 16}}, false, {8, 4, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    layout.theme = TypeTheme::Theme4;
    layout.squad = c.squad;
    OpenWithPieces();
    if (c.kill) squad()->listChar2048s[1]->Dead(Char2048::TypeDead::Normal);
    Seconds(1.5f);
    EXPECT_EQ(Levels(), c.levels);
    const std::vector<float> row = Row();
    for (size_t i = 1; i < row.size(); ++i) EXPECT_NEAR(row[i] - row[i - 1], 1.0f, 0.01f) << "a gap in the row";
  }
}

}  // namespace
}  // namespace runtest
