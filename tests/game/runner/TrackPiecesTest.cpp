// Track pieces under real contacts: what shots do to bases, boxes and obstacles (once, however many
// bullets arrive in one step), idle fighters joining the squad, and the moving pieces' timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "game/runner/CuaGapController.h"
#include "game/runner/SpikeAnimEvent.h"
#include "tests/game/runner/PiecesFixture.h"

namespace runtest {
namespace {

// Off the squad's path and above the deck.
const engine::Vector3 kSide{6, 3, 8};

// Each test opens a run, places pieces by hand and steps frames, so that contacts and tweens
// happen as they do in play. Pieces mostly sit at kSide, where the squad cannot set them off by
// running past. Volley takes a position, a number of bullets and the damage of each. The checks
// read the piece's own fields, the coin counter and the bullets still flying, which tells whether
// a shot was used up or passed on. Time adds up within a test, so changing one wait shifts what
// the later checks see.
class TrackPiecesTest : public PiecesFixture {};

TEST_F(TrackPiecesTest, AMoneyBoxPaysFiftyOnceUnderAVolley) {
  OpenWithPieces();
  engine::GameObject* go = engine::GameObject::Create("MoneyBox");
  go->SetTag("MoneyBox");
  go->transform()->SetPosition(kSide);
  Volume(go);
  auto* box = go->AddComponent<MoneyBox>();
  box->hp = 100;
  // The burst begins as an inactive child of the box. It can only be visible after the box is
  // switched off if it was first moved out from under it, which the parent check below confirms.
  engine::GameObject* eff = engine::GameObject::Create("Burst", go->transform());
  eff->SetActive(false);
  box->eff = eff;

  Volley(kSide, 1, 40);
  Frames(3);
  EXPECT_EQ(box->hp, 60);
  EXPECT_EQ(Kelvana::Gameplay::CoinsEarned(), 0);
  // Three more in one step: the second of them breaks it, the third flies on.
  Volley(kSide, 3, 40);
  Frames(3);
  EXPECT_EQ(Kelvana::Gameplay::CoinsEarned(), 50);
  // 60 - 40 = 20, then 20 - 40 = -20: hp is not clamped at zero, and a third counted hit would
  // have left -60.
  EXPECT_EQ(box->hp, -20);
  EXPECT_FALSE(go->ActiveSelf());
  EXPECT_TRUE(eff->ActiveInHierarchy()) << "the burst stays behind";
  EXPECT_EQ(eff->transform()->Parent(), gameplay()->transform());
  EXPECT_EQ(BulletsInFlight(), 1);
  Volley(kSide, 2, 40);
  Frames(3);
  EXPECT_EQ(Kelvana::Gameplay::CoinsEarned(), 50);
}

TEST_F(TrackPiecesTest, ABaseCountsDownAndBreaksOnTheThirdHit) {
  OpenWithPieces();
  Base b = MakeBase(kSide, 10, TypeObtacles::Enemy);
  Frames(1);
  EXPECT_EQ(b.label->text, "10");
  // The label follows hp: 10 - 4 = 6, then 6 - 4 = 2. The third hit takes it to -2 and breaks the
  // base.
  for (const char* shown : {"6", "2"}) {
    Volley(kSide, 1, 4);
    Seconds(0.3f);
    EXPECT_EQ(b.label->text, shown);
    EXPECT_TRUE(b.base->gameObject()->ActiveSelf());
  }
  Volley(kSide, 1, 4);
  Frames(3);
  EXPECT_FALSE(b.base->gameObject()->ActiveSelf());
  EXPECT_FALSE(b.block->ActiveSelf());
  EXPECT_EQ(breakEffects, 1);
}

TEST_F(TrackPiecesTest, ABaseBrokenByAVolleyBreaksAndReleasesOnce) {
  OpenWithPieces();
  Base b = MakeBase(kSide, 10, TypeObtacles::Normal);
  // The recruit hangs under the base's parent, not under the base, so it stays active when the
  // broken base is switched off.
  Recruit r = MakeRecruit(kSide + engine::Vector3{0, 1, 0}, Char2048::Type::Player, false, b.base->transform()->Parent());
  b.base->collect2048 = r.collect;
  Frames(1);
  Volley(kSide, 5, 4);
  Frames(2);
  EXPECT_EQ(breakEffects, 1);
  // Three bullets are spent, 10 - 4 - 4 - 4 = -2, which leaves two of the five in flight. Had all
  // five counted, hp would be -10.
  EXPECT_EQ(b.base->hp, -2) << "the bullets after the breaking one find no base";
  EXPECT_EQ(BulletsInFlight(), 2);
  auto* box = r.go->GetComponent<engine::BoxCollider>();
  // The two waits bracket the landing: the collider is still off after the first and on 0.1 s
  // later. A change to the drop time has to move both.
  Seconds(0.15f);
  EXPECT_FALSE(box->enabled) << "still dropping";
  Seconds(0.1f);
  EXPECT_TRUE(box->enabled) << "landed: the squad can collect it now";
  EXPECT_NEAR(r.go->transform()->LocalPosition().y, -0.5f, 1e-4);
}

TEST_F(TrackPiecesTest, HitsDuringAPunchOnlyResetTheScale) {
  OpenWithPieces();
  Base b = MakeBase(kSide, 100, TypeObtacles::Enemy);
  Frames(1);
  Volley(kSide, 1, 1);
  Frames(4);
  EXPECT_GT(b.block->transform()->LocalScale().x, 1.1f) << "punched";
  // The complete flag is false while a punch runs. A hit in that time still costs hp, 100 - 1 - 1
  // = 98, but starts no new punch, so the first one ends within the 0.12 s wait below.
  EXPECT_FALSE(b.base->complete);
  Volley(kSide, 1, 1);  // 0.05 s later
  Frames(2);
  EXPECT_EQ(b.base->hp, 98);
  Seconds(0.12f);
  EXPECT_TRUE(b.base->complete);
  EXPECT_FLOAT_EQ(b.block->transform()->LocalScale().x, 1.0f) << "a second punch would still be running";
}

TEST_F(TrackPiecesTest, ABaseWithoutSettingsBreaksButNeverPunches) {
  OpenWithPieces();
  // The last argument leaves out the settings. The first shot, 3 - 1 = 2, is survived and would
  // show a punch; the second, 2 - 5 = -3, breaks the base and drops the money.
  Base b = MakeBase(kSide, 3, TypeObtacles::Goal, false);
  engine::GameObject* money = engine::GameObject::Create("Money", b.base->transform()->Parent());
  b.base->money = money;
  Frames(1);
  Volley(kSide, 1, 1);
  Frames(4);
  EXPECT_FLOAT_EQ(b.block->transform()->LocalScale().x, 1.0f);
  Volley(kSide, 1, 5);
  Frames(2);
  Seconds(0.25f);
  EXPECT_FALSE(b.base->gameObject()->ActiveSelf());
  EXPECT_NEAR(money->transform()->LocalPosition().y, -0.5f, 1e-4) << "the money dropped";
}

TEST_F(TrackPiecesTest, NoShotPassesThroughAReceiver) {
  OpenWithPieces();
  // Side by side, each 0.3 thick, with bullets at 10 units a second coming from behind.
  const engine::Vector3 at[] = {kSide, kSide + engine::Vector3{4, 0, 0}, kSide + engine::Vector3{8, 0, 0}};
  engine::GameObject* receivers[3];
  // Far more hp than the four points of damage each receiver gets: one that broke would be
  // switched off and let the remaining bullets through.
  receivers[0] = MakeBase(at[0], 1000, TypeObtacles::Enemy).base->gameObject();
  for (int i = 1; i < 3; ++i) {
    receivers[i] = engine::GameObject::Create("Receiver");
    receivers[i]->transform()->SetPosition(at[i]);
    Volume(receivers[i], {2, 2, 0.3f});
    if (i == 1) receivers[i]->AddComponent<MoneyBox>()->hp = 1000;
    else receivers[i]->AddComponent<ObtacleRotate>();
  }
  Frames(1);
  // Starting 3 units behind at 10 units a second, the bullets arrive after about 0.3 s, so by 0.6
  // s each must have been used up or have gone through.
  for (const engine::Vector3& p : at) Volley(p - engine::Vector3{0, 0, 3}, 4, 1);
  Seconds(0.6f);
  EXPECT_EQ(BulletsInFlight(), 0);
  for (engine::GameObject* go : receivers) EXPECT_TRUE(go->ActiveSelf()) << go->Name() << " took 4 of 1000";
}

TEST_F(TrackPiecesTest, ARecruitTouchedByTwoMembersInOneStepJoinsOnce) {
  // The squad has to be set before the run opens. The recruit then stands half a unit along x from
  // the squad's origin, within reach of both members.
  layout.squad = {{0, 2}, {1, 4}};
  OpenWithPieces();
  engine::Vector3 between = squad()->transform()->Position() + engine::Vector3{0.5f, 0, 0};
  Recruit r = MakeRecruit(between, Char2048::Type::EnemyShoot);
  Frames(1);
  EXPECT_TRUE(r.collect->Gun2->ActiveSelf()) << "an idle enemy shooter carries its blaster";
  EXPECT_FALSE(r.collect->Gun1->ActiveSelf());
  Seconds(0.5f);
  ASSERT_EQ(squad()->listChar2048s.size(), 3u);
  int listed = 0;
  for (const auto& m : squad()->listChar2048s) listed += m.Get() == r.member;
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(r.go->transform()->Parent(), squad()->transform());
  EXPECT_TRUE(r.go->CompareTag("2048"));
  // Both roles are components on one object: joining disables the collecting one, enables the
  // member one and turns the collider back on.
  EXPECT_TRUE(r.member->Enabled());
  EXPECT_FALSE(r.collect->Enabled());
  EXPECT_TRUE(r.go->GetComponent<engine::BoxCollider>()->enabled);
  EXPECT_TRUE(r.collect->Gun1->ActiveSelf()) << "joined, it takes the squad's rifle";
  EXPECT_FALSE(r.collect->Gun2->ActiveSelf());
  EXPECT_TRUE(r.collect->textGO2->ActiveSelf());
  EXPECT_FALSE(r.collect->textGO1->ActiveSelf());
  // One unit beside the member it touched first, after the others made room once.
  std::vector<float> places = Places();
  std::sort(places.begin(), places.end());
  // Three members leave two gaps. If both touches had made room, one gap would be about 2 instead
  // of 1.
  for (size_t i = 1; i < places.size(); ++i) EXPECT_NEAR(places[i] - places[i - 1], 1.0f, 0.01f) << "no doubled row";
}

TEST_F(TrackPiecesTest, AJoiningFighterTurnsAndRunsByTheLevelTheme) {
  const struct {
    TypeTheme theme;
    float yaw;
    const char* state;
  } cases[] = {{TypeTheme::Theme1, 0, "Run"}, {TypeTheme::Theme2, 0, "Run2"}, {TypeTheme::Theme4, 180, "Run"}};
  OpenWithPieces();
  Char2048* member = squad()->listChar2048s.front().Get();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.theme));
    gameplay()->typeThemeGameplay = c.theme;
    Recruit r = MakeRecruit(kSide);
    // Starting at 90 degrees means that an end yaw of 0 as well as one of 180 needs a real turn.
    r.go->transform()->SetLocalEulerAngles({0, 90, 0});
    Frames(1);
    // The join is started directly, without a contact, so the side is known: the 1 passed here
    // matches the offset from the member checked below.
    r.collect->Anim2048(member->transform(), nullptr, 1);
    r.collect->ChangeTo2048(squad()->transform());
    EXPECT_FALSE(r.go->GetComponent<engine::BoxCollider>()->enabled) << "no second touch while it joins";
    Seconds(0.4f);
    EXPECT_NEAR(std::fmod(r.go->transform()->LocalEulerAngles().y + 360.0f, 360.0f), c.yaw, 0.5f);
    EXPECT_EQ(r.collect->charactorAnim->GetCurrentStateName(), c.state);
    EXPECT_NEAR(r.go->transform()->LocalPosition().x, member->transform()->LocalPosition().x + 1, 1e-3);
    r.go->SetActive(false);
  }
}

TEST_F(TrackPiecesTest, IdleFightersArmThemselvesForTheFinishBattle) {
  OpenWithPieces();
  Recruit shooter = MakeRecruit(kSide, Char2048::Type::EnemyShoot);
  Recruit melee = MakeRecruit(kSide + engine::Vector3{0, 0, 3}, Char2048::Type::EnemyMelee);
  Frames(1);
  EXPECT_TRUE(melee.collect->Sword->ActiveSelf());
  // The flag is set on the runner alone. The idle fighters pick it up within a frame: the shooter
  // changes Gun2 for Gun3, the melee fighter keeps its sword.
  runner()->charIsAttack = true;
  Frames(1);
  EXPECT_TRUE(shooter.collect->Gun3->ActiveSelf());
  EXPECT_FALSE(shooter.collect->Gun2->ActiveSelf());
  EXPECT_TRUE(melee.collect->Sword->ActiveSelf());
  EXPECT_FALSE(melee.collect->Gun3->ActiveSelf());
}

TEST_F(TrackPiecesTest, TheFoldingDoorRestsTwoSecondsOpenAndFourShut) {
  OpenWithPieces();
  engine::GameObject* go = engine::GameObject::Create("Door");
  engine::GameObject* leaf = engine::GameObject::Create("Leaf", go->transform());
  go->AddComponent<CuaGapController>()->cuagap = leaf->transform();
  // Seconds since the door's first frame, and its angle then.
  const struct {
    // The door waits one second at 0, turns during second 1 to 2, rests at 90 until 6, turns back
    // by 7 and rests at 0 until 9. So 0 is open and 90 is shut, and the cycle repeats every 8 s:
    // 1.5 and 9.5 both give 45.
    float at, angle;
  } samples[] = {{0.5f, 0}, {1.5f, 45}, {2.5f, 90}, {5.5f, 90}, {6.5f, 45}, {7.5f, 0}, {8.5f, 0}, {9.5f, 45}, {10.5f, 90}};
  float t = 0;
  for (const auto& s : samples) {
    Seconds(s.at - t);
    t = s.at;
    // A quarter turn in one second is 1.5 degrees per 1/60 s frame, so the tolerance of 2 allows
    // the sample to be one frame off.
    EXPECT_NEAR(leaf->transform()->LocalEulerAngles().z, s.angle, 2.0f) << "at " << s.at << " s";
  }
}

TEST_F(TrackPiecesTest, SpikesRestUntilAMemberStepsOn) {
  OpenWithPieces();
  engine::GameObject* go = engine::GameObject::Create("Spikes");
  go->transform()->SetPosition(kSide);
  Volume(go);
  engine::AnimatorController c;
  c.entryState = "Spring";
  c.AddState("Spring", 1.0f);
  engine::AnimatorControllers::Current().Register("PiecesTest/Spikes", c);
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetController("PiecesTest/Spikes");
  go->AddComponent<SpikeAnimEvent>();
  // Had the animator been left running, ten frames would have moved its time off zero.
  Frames(10);
  EXPECT_FALSE(anim->Enabled());
  EXPECT_EQ(anim->NormalizedTime(), 0.0f);
  // A bullet is not a member.
  Volley(kSide, 1, 1);
  Frames(3);
  EXPECT_FALSE(anim->Enabled());
  Char2048* member = squad()->listChar2048s.front().Get();
  member->transform()->SetPosition(kSide);
  Frames(3);
  EXPECT_TRUE(anim->Enabled());
  Frames(10);
  EXPECT_GT(anim->NormalizedTime(), 0.0f);
}

}  // namespace
}  // namespace runtest
