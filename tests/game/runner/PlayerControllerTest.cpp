// The runner's states on a small run: steering by theme and state, the speeds each state sets,
// the minor goal's move to the track centre, and what the fast state does to bases.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/finish/EnemyTheme4.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

using State = PlayerController::PlayerState;

// Drives the runner of an opened fixture scene by hand and checks the squad, the speed and the
// firing flag that result. Most tests open the scene, set a theme or state, then either call the
// runner directly or run frames so that tweens and collisions can act. The order matters: the
// layout must be filled before Open, and the theme must be set before the state that depends on it
// is entered.
class PlayerControllerTest : public RunFixture {};

TEST_F(PlayerControllerTest, SteeringFollowsTheDragMirroredOnlyInATheme4Run) {
  const struct {
    TypeTheme theme;
    State state;
    // Direction of the move relative to the drag: 1 follows it, -1 mirrors it, 0 means the state
    // does not steer.
    float sign;
  } cases[] = {
      {TypeTheme::Theme1, State::Run, 1}, {TypeTheme::Theme4, State::Run, -1}, {TypeTheme::Theme4, State::Fast, 1},
      {TypeTheme::Theme1, State::Stop, 0}, {TypeTheme::Theme1, State::Attack, 0},
  };
  Open();
  for (const auto& c : cases) {
    gameplay()->typeThemeGameplay = c.theme;
    // The second case enters Run while already in Run, which does nothing, so the mirroring has to
    // come from the theme read during the update, not on entry.
    runner()->ChangeState(c.state);
    const float before = squad()->transform()->LocalPosition().x;
    gameplay()->touchField->TouchDist = {10, 0};
    // Called directly instead of through a frame, because the touch field measures TouchDist anew
    // each frame and would replace the value set by hand.
    runner()->UpdateState();
    const float moved = squad()->transform()->LocalPosition().x - before;
    // Drag times the tuning's gain of 2 times the smoothed frame time: at 1/60 s, 10 * 2 / 60
    // moves the squad about 0.33.
    EXPECT_NEAR(moved, c.sign * 10 * 2 * engine::Time::SmoothDeltaTime(), 1e-5f) << ToString(c.state);
    EXPECT_EQ(squad()->transform()->LocalPosition().z, 0.0f);
  }
}

TEST_F(PlayerControllerTest, EachStateSetsItsSpeedAndFireOnlyWhenEntered) {
  Open();
  runner()->ChangeState(State::Run);
  EXPECT_EQ(runner()->TrackSpeed(), 8.0f);
  EXPECT_TRUE(runner()->canFire);
  // A speed that no state sets serves as a marker: if Run were entered again, it would go back to
  // 8.
  runner()->splineFollower->speed = 3;
  runner()->ChangeState(State::Run);
  EXPECT_EQ(runner()->TrackSpeed(), 3.0f) << "entering the current state again does nothing";
  runner()->ChangeState(State::Fast);
  EXPECT_EQ(runner()->TrackSpeed(), PlayerController::FastSpeed);
  runner()->ChangeState(State::Stop);
  EXPECT_EQ(runner()->TrackSpeed(), 0.0f);
  EXPECT_FALSE(runner()->canFire);
  gameplay()->typeThemeGameplay = TypeTheme::Theme2;
  runner()->ChangeState(State::Run);
  EXPECT_FALSE(runner()->canFire) << "a Theme2 squad does not shoot during the run";
}

TEST_F(PlayerControllerTest, ATheme4SquadTurnsRoundEveryMemberUnderTheSecondCamera) {
  layout.squad = {{-1, 2}, {0, 4}, {1, 2}};
  Open();
  runner()->cam1 = engine::GameObject::Create("Cam1");
  runner()->cam2 = engine::GameObject::Create("Cam2");
  gameplay()->typeThemeGameplay = TypeTheme::Theme4;
  // The scene opened with a Theme1 level and no cameras, so Init has to run after both have been
  // changed.
  runner()->Init(gameplay()->Level()->splineComputer.Get());
  EXPECT_TRUE(runner()->cam2->ActiveSelf());
  EXPECT_FALSE(runner()->cam1->ActiveSelf());
  for (const auto& m : squad()->listChar2048s) EXPECT_NEAR(m->transform()->Forward().z, -1, 1e-5f) << m->Name();
}

TEST_F(PlayerControllerTest, AtAMinorGoalTheSquadMovesToTheCentreAndHalts) {
  Open();
  runner()->ChangeState(State::Run);
  squad()->transform()->SetLocalPosition({2, 0, 0});
  runner()->ChangeState(State::MinorGoal);
  EXPECT_EQ(runner()->TrackSpeed(), PlayerController::MinorGoalSpeed);
  EXPECT_TRUE(EnemyTheme4::minorGoal());
  EXPECT_FALSE(squad()->listChar2048s[0]->canMerge);
  // About 0.67 s, well past the tuning's slide time of 0.2 s.
  Frames(40);
  EXPECT_EQ(runner()->TrackSpeed(), 0.0f);
  EXPECT_NEAR(squad()->transform()->Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(squad()->transform()->Position().y, 0.46f, 1e-4f);
  // The flag is static and the fixture's SetUp does not reset it, so it would carry over into
  // later tests.
  EnemyTheme4::SetminorGoal(false);
}

TEST_F(PlayerControllerTest, TheFastStateSmashesABaseThatWouldOtherwiseCostAMember) {
  for (State state : {State::Fast, State::Run}) {
    SCOPED_TRACE(ToString(state));
    // Gives each state a fresh world; SetUp also resets the layout, so the squad is set after it.
    TearDown();
    SetUp();
    // Three units apart and of different levels, the two cannot merge, and the base touches only
    // the first.
    layout.squad = {{0, 2}, {3, 4}};
    Open();
    gameplay()->Play();
    runner()->ChangeState(state);
    // In the Run case the squad stands still, so it stays on the base.
    runner()->splineFollower->speed = state == State::Fast ? PlayerController::FastSpeed : 0.0f;
    Char2048* member = squad()->listChar2048s[0].Get();
    engine::GameObject* base = engine::GameObject::Create("Base");
    base->SetTag("Base");
    base->transform()->SetPosition(member->transform()->Position());
    base->AddComponent<engine::BoxCollider>()->isTrigger = true;
    Frames(3);
    EXPECT_EQ(member->isDead, state != State::Fast);
    EXPECT_EQ(base->ActiveSelf(), state != State::Fast);
    EXPECT_EQ(squad()->listChar2048s.size(), state == State::Fast ? 2u : 1u);
    // The second member survives in both cases, so the level is not lost.
    EXPECT_EQ(gameplay()->CurrentState(), Kelvana::Gameplay::State::Play);
  }
}

}  // namespace
}  // namespace runtest

namespace runtest {
namespace {

TEST_F(PlayerControllerTest, TheTouchFieldMeasuresTheDragOfThePressingPointerOnly) {
  Open();
  FixedTouchField* field = gameplay()->touchField.Get();
  world->GetInput().Queue({engine::InputEvent::Type::MouseMove, {100, 200}});
  Frames(1);
  EXPECT_EQ(field->TouchDist, engine::Vector2(0, 0)) << "no press, no drag";
  engine::PointerEventData press;
  press.pointerId = -1;
  press.position = {100, 200};
  field->OnPointerDown(press);
  world->GetInput().Queue({engine::InputEvent::Type::MouseMove, {112, 195}});
  Frames(1);
  EXPECT_EQ(field->TouchDist, engine::Vector2(12, -5));
  // TouchDist is the movement since the last frame, not since the press, so it drops to zero
  // although the pointer is still held.
  Frames(1);
  EXPECT_EQ(field->TouchDist, engine::Vector2(0, 0)) << "a still pointer";
  field->OnPointerUp(press);
  world->GetInput().Queue({engine::InputEvent::Type::MouseMove, {150, 195}});
  Frames(1);
  EXPECT_EQ(field->TouchDist, engine::Vector2(0, 0));
}

}  // namespace
}  // namespace runtest
