// The squad in a small run: equal neighbours merging one contact at a time, the row re-packing
// after a change, the firing sound going to the strongest member, and the squad's end: the last
// member lost by dying, falling or merging loses the level, a finish fighter's fall does not.

#include <gtest/gtest.h>

#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

using Kelvana::Gameplay;

class SquadTest : public RunFixture {};

TEST_F(SquadTest, EqualNeighboursMergeOneContactAtATimeAndTheRowRepacks) {
  layout.squad = {{-1, 2}, {0, 2}, {1, 4}};
  Open();
  // The two 2s touch: the one nearer the centre line survives as a 4, the gap closes.
  ASSERT_TRUE(RunUntil([] { return squad()->listChar2048s.size() == 2; }, 60));
  EXPECT_EQ(Levels(), (std::vector<int>{4, 4}));
  EXPECT_EQ(squad()->listChar2048s[0]->Name(), "M1");
  EXPECT_EQ(Places(), (std::vector<float>{0, 1})) << "nothing lay further left of the gap";
  // The new 4 merges again only once its collider is back, a slide later.
  ASSERT_TRUE(RunUntil([] { return squad()->listChar2048s.size() == 1; }, 120));
  EXPECT_EQ(Levels(), (std::vector<int>{8}));
  EXPECT_EQ(squad()->listChar2048s[0]->Name(), "M1");
  Frames(60);
  EXPECT_EQ(Places(), (std::vector<float>{0}));
  EXPECT_TRUE(squad()->listChar2048s[0]->canMerge);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Init) << "merging never ends the level";
}

TEST_F(SquadTest, MembersAtTheHighestLevelOrOfDifferentLevelsNeverMerge) {
  layout.squad = {{0, 16}, {1, 16}, {2, 8}};
  Open();
  Frames(60);
  EXPECT_EQ(Levels(), (std::vector<int>{16, 16, 8}));
}

TEST_F(SquadTest, ADeathRepacksTheRowAndTheStrongestCarriesTheFiringSound) {
  layout.squad = {{-1, 2}, {0, 4}, {1, 8}, {3, 4}};  // no equal neighbours, before or after
  Open();
  squad()->listChar2048s[1]->Dead(Char2048::TypeDead::Normal);
  Frames(30);
  EXPECT_EQ(Places(), (std::vector<float>{1, 2, 3}));
  std::vector<bool> sound;
  for (const auto& m : squad()->listChar2048s) sound.push_back(m->playSfx);
  EXPECT_EQ(sound, (std::vector<bool>{false, true, false})) << "the first member of the highest level";
  EXPECT_TRUE(log.Contains("dead"));
}

TEST_F(SquadTest, TheLastMemberLostEndsTheLevelWhicheverWayItGoes) {
  enum How { Die, FallOff };
  for (How how : {Die, FallOff}) {
    SCOPED_TRACE(how == Die ? "die" : "fall off");
    TearDown();
    SetUp();
    layout.squad = {{0, 2}, {2, 4}};
    Open();
    gameplay()->Play();
    Frames(2);
    if (how == Die) {
      squad()->listChar2048s[0]->Dead(Char2048::TypeDead::Normal);
      Frames(1);
      EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Play) << "one member is left";
      squad()->listChar2048s[0]->Dead(Char2048::TypeDead::Normal);
    } else {
      squad()->transform()->SetLocalPosition({-9, 0, 0});  // the whole row beyond the edge
    }
    Frames(2);
    EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Lose);
    EXPECT_EQ(runner()->TrackSpeed(), 0.0f);
    EXPECT_FALSE(runner()->canFire);
    ASSERT_TRUE(RunUntil([] { return Queue()->GetLoadedScene(Kelvana::SceneID::LoseUI) != nullptr; }, 90));
    EXPECT_EQ(Queue()->GetLoadedScene(Kelvana::SceneID::HomeUI), nullptr);
  }
}

TEST_F(SquadTest, AMergeThatLeavesNoActiveMemberLosesTheLevel) {
  layout.squad = {{0, 2}, {1, 2}};
  Open();
  gameplay()->Play();
  ASSERT_TRUE(RunUntil([] { return !squad()->listChar2048s[1]->canMerge; }, 10));
  // The survivor falls off while the absorbed member is still sliding onto it.
  Char2048* survivor = squad()->listChar2048s[0].Get();
  survivor->transform()->SetPosition({6.5f, 0, survivor->transform()->Position().z});
  Frames(2);
  EXPECT_TRUE(survivor->isDead);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Play) << "the absorbed member is still active";
  Frames(20);
  EXPECT_TRUE(squad()->listChar2048s.empty());
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Lose);
}

TEST_F(SquadTest, AGoalReachedDuringAMergeSlideCountsTheAbsorbedMemberNoMore) {
  // Apart: no merge until the test brings the 2s together. The 8 reaches the goal while both
  // merging members have their boxes off.
  layout.squad = {{0, 2}, {2, 2}, {-2, 8}};
  Open();
  gameplay()->Play();
  // Just short of the goal (its volume and the members' meet at z = 19), the two come together:
  // the merge starts, and its 0.2 s slide is still running when the goal is reached.
  ASSERT_TRUE(RunUntil([] { return runner()->transform()->Position().z >= 18.6f; }, 600));
  Char2048* right = squad()->listChar2048s[1].Get();
  right->transform()->SetLocalPosition({1, 0, 0});
  ASSERT_TRUE(RunUntil([] { return gameplay()->CurrentState() == Gameplay::State::Goal; }, 30));
  EXPECT_FALSE(right->gameObject()->ActiveSelf()) << "the goal ends the slide at once";
  EXPECT_EQ(Levels(), (std::vector<int>{4, 8})) << "the absorbed member no longer counts";
  Frames(60);
  EXPECT_EQ(Levels(), (std::vector<int>{4, 8}));
  EXPECT_FALSE(right->gameObject()->ActiveSelf());
  auto* box = squad()->listChar2048s[0]->gameObject()->GetComponent<engine::BoxCollider>();
  EXPECT_FALSE(box->enabled) << "past the goal a survivor's box stays off";
}

TEST_F(SquadTest, AFinishFighterFallingOffDoesNotLoseTheLevel) {
  Open();
  gameplay()->Play();
  engine::GameObject* enemy = engine::GameObject::Create("Enemy", gameplay()->transform());
  enemy->transform()->SetPosition({7, 0, 30});
  auto* fighter = enemy->AddComponent<Char2048>();
  fighter->type = Char2048::Type::EnemyMelee;
  Frames(2);
  EXPECT_TRUE(fighter->isDead);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Play);
  EXPECT_EQ(squad()->listChar2048s.size(), 1u);
}

TEST_F(SquadTest, AJoiningFighterFindsItsPlaceOpenedOnItsSide) {
  const struct {
    TypeTheme theme;
    float xPos;
    bool left;
    std::vector<float> places;
  } cases[] = {
      {TypeTheme::Theme1, 3, false, {0, 2, 4}},    // the right side moves right
      {TypeTheme::Theme1, 2, true, {-1, 1, 3}},    // the left side moves left
      {TypeTheme::Theme4, 3, false, {0, 2, 4}},    // the squad itself never turns round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Tuning::Name(c.theme));
    TearDown();
    SetUp();
    layout.squad = {{0, 2}, {2, 4}, {3, 8}};
    Open();
    gameplay()->typeThemeGameplay = c.theme;
    squad()->ReSort2048(c.xPos, c.left);
    Frames(1);
    EXPECT_EQ(Places(), c.places);
  }
}

TEST_F(SquadTest, TheAddMemberGatePlacesANewMemberLeftOfTheRowAndListsItHalfASecondLater) {
  engine::Templates::Register("RunTest/Member", [](const engine::Json&, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Added", parent);
    go->SetTag("2048");
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::Rigidbody>()->useGravity = false;
    go->AddComponent<Char2048>()->currentLevel = 4;
    return go;
  });
  layout.squad = {{0, 2}, {1, 8}};
  Open();
  squad()->prefabChar = "RunTest/Member";
  squad()->AddChar();
  engine::GameObject* added = squad()->transform()->GetChild(2)->gameObject();
  EXPECT_EQ(added->transform()->LocalPosition(), engine::Vector3(-1, 0, 0));
  EXPECT_FALSE(added->GetComponent<engine::BoxCollider>()->enabled);
  EXPECT_EQ(squad()->listChar2048s.size(), 2u);
  Frames(35);
  ASSERT_EQ(squad()->listChar2048s.size(), 3u);
  EXPECT_TRUE(added->GetComponent<engine::BoxCollider>()->enabled);
  Frames(30);
  EXPECT_EQ(Levels(), (std::vector<int>{2, 8, 4}));
  EXPECT_EQ(Places(), (std::vector<float>{0, 1, -1})) << "the row was already packed";
}

TEST_F(SquadTest, FireRateGatesNeverTakeTheRateBelowZero) {
  Open();
  squad()->fireRate = 3;
  squad()->UpdateFireRate(-2);
  squad()->UpdateFireRate(-2);
  EXPECT_EQ(squad()->fireRate, 0.0f);
  EXPECT_TRUE(std::isinf(squad()->listChar2048s[0]->lastTimeSpawn));
}

}  // namespace
}  // namespace runtest
