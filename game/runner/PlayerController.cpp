/*
 * Drives the runner as a state machine: ChangeState stores a state and runs its entry action once,
 * while Update only steers, and only in Run and Fast. Entry actions write the follower's speed,
 * canFire or the cameras and leave alone what they do not set, so the outcome can depend on the
 * state before. The touch field, finish controller and theme are looked up through the Gameplay
 * instance on each call, with a fallback when there is none. Init attaches the follower that the
 * speed changes act on.
 */
#include "game/runner/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "engine/anim/Animator.h"
#include "game/finish/EnemyTheme4.h"
#include "game/finish/FinishController.h"
#include "game/level/Gameplay.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/FixedTouchField.h"

Kelvana::Gameplay* PlayerController::gameplay() { return Kelvana::Gameplay::Instance(); }
const ::DataConfig& PlayerController::dataConfig() { return Kelvana::Gameplay::dataConfig(); }
float PlayerController::speed() { return dataConfig().playerMovingSpeed; }
float PlayerController::xSpeed() { return dataConfig().playerModelHorizontalSpeed; }

FixedTouchField* PlayerController::_touchField() {
  Kelvana::Gameplay* g = gameplay();
  return g ? g->touchField.Get() : nullptr;
}

FinishController* PlayerController::finish() {
  Kelvana::Gameplay* g = gameplay();
  return g ? g->finishController.Get() : nullptr;
}

TypeTheme PlayerController::typeTheme() {
  Kelvana::Gameplay* g = gameplay();
  return g ? g->typeThemeGameplay : TypeTheme::Theme1;
}

float PlayerController::TrackSpeed() const {
  engine::SplineFollower* f = splineFollower.Get();
  return f ? f->speed : 0.0f;
}

// Without a follower the write is dropped, and the entry actions still carry out their other
// steps.
void PlayerController::SetTrackSpeed(float value) {
  if (engine::SplineFollower* f = splineFollower.Get()) f->speed = value;
}

// The state is assigned directly, so no entry action runs; a ChangeState(Stop) right after this
// returns early and does not touch the speed.
void PlayerController::Start() {
  charIsAttack = false;
  isWin = false;
  canFire = false;
  // The scene's follower speed holds until the first state change.
  _currentState = PlayerState::Stop;
}

void PlayerController::Update() { UpdateState(); }

void PlayerController::Init(engine::SplineComputer* splineComputer) {
  splineFollower = gameObject()->GetComponent<engine::SplineFollower>();
  if (engine::SplineFollower* f = splineFollower.Get()) {
    // The spline goes in before the follower is enabled, so it does not start on a missing or
    // previous track.
    f->SetSpline(splineComputer);
    f->SetEnabled(true);
  }
  const TypeTheme theme = typeTheme();
  if (theme == TypeTheme::Theme4) {
    if (cam2) cam2->SetActive(true);
    if (cam1) cam1->SetActive(false);
    // The squad turns round to face the horde behind it. Members stand straight under the squad
    // (there is no one holder of their models to turn), so each starting member turns; members
    // added later are made or join turned.
    if (ChildController* squad = childController.Get())
      for (int i = 0; i < squad->transform()->ChildCount(); ++i) {
        engine::Transform* child = squad->transform()->GetChild(i);
        // Children of the squad that are not members keep their rotation.
        if (child->gameObject()->GetComponent<Char2048>()) child->SetLocalEulerAngles({0, 180, 0});
      }
    return;
  }
  if (cam1) cam1->SetActive(true);
  if (cam2) cam2->SetActive(false);
  if (theme == TypeTheme::Theme2 && childController) {
    Char2048* first = childController->gameObject()->GetComponentInChildren<Char2048>();
    if (first && first->charactorAnim) first->charactorAnim->SetTrigger("Run2");
  }
}

void PlayerController::ChangeState(PlayerState newState) {
  if (newState == _currentState) return;
  // Stored before EnterState, which picks its action from _currentState.
  _currentState = newState;
  EnterState();
}

void PlayerController::EnterState() {
  switch (_currentState) {
    case PlayerState::Run: Run(); break;
    case PlayerState::Stop: Stop(); break;
    case PlayerState::Goal: Goal(); break;
    case PlayerState::MinorGoal: MinorGoal(); break;
    case PlayerState::Attack: Attack(); break;
    case PlayerState::Fast: Fast(); break;
  }
}

void PlayerController::Run() {
  SetTrackSpeed(speed());
  // Theme2 squads do not shoot during the run.
  if (typeTheme() != TypeTheme::Theme2) canFire = true;
}

void PlayerController::Stop() {
  SetTrackSpeed(0);
  canFire = false;
}

void PlayerController::Goal() {
  // Disables the follower instead of zeroing its speed. In this class only Init enables it again,
  // so a later Run would set a speed on a disabled follower.
  if (engine::SplineFollower* f = splineFollower.Get()) f->SetEnabled(false);
  canFire = false;
  if (cam1) cam1->SetActive(false);
  if (cam2) cam2->SetActive(false);
  if (FinishController* f = finish()) f->UpdateCam();
}

void PlayerController::MinorGoal() {
  SetTrackSpeed(MinorGoalSpeed);
  EnemyTheme4::SetminorGoal(true);
  ChildController* squad = childController.Get();
  if (!squad) return;
  // A world position fixed at entry: x 0, height 0.46 and the runner's z at this moment. It is not
  // updated during the half-second move, although the track speed is 4 meanwhile.
  const engine::Vector3 target{0, 0.46f, transform()->Position().z};
  // The callback may fire after the runner is gone, so it holds a Ref and tests it before use.
  engine::Ref<PlayerController> self(this);
  // One move per member, as the squad has always done; they end together.
  for (const engine::Ref<Char2048>& member : squad->listChar2048s) {
    if (!member) continue;
    member->canMerge = false;
    engine::Tweens::Move(squad->transform(), target, 0.5f).OnComplete([self] {
      if (self) self->SetTrackSpeed(0);
    });
  }
}

// Changes no track speed: the runner keeps whatever the previous state left.
void PlayerController::Attack() { canFire = true; }

// Leaves canFire as it was, so a squad that comes from Run keeps its setting.
void PlayerController::Fast() { SetTrackSpeed(FastSpeed); }

void PlayerController::UpdateState() {
  switch (_currentState) {
    case PlayerState::Fast: MoveModelLeftRight(); break;
    case PlayerState::Run:
      if (typeTheme() == TypeTheme::Theme4)
        MoveModelRightLeft();
      else
        MoveModelLeftRight();
      break;
    default: break;
  }
}

void PlayerController::MoveModelLeftRight() { Steer(1.0f); }
void PlayerController::MoveModelRightLeft() { Steer(-1.0f); }

void PlayerController::Steer(float sign) {
  FixedTouchField* field = _touchField();
  ChildController* squad = childController.Get();
  if (!field || !squad) return;
  const float d = field->TouchDist.x;
  moveInput = d;
  // Scaled by frame time, so a 10 pixel drag with xSpeed 0.5 and a 0.02 s frame gives 0.1; with
  // sign -1 a local x of 1 then becomes 0.9. The stored value has the drag's own direction, before
  // sign is applied.
  variable = d * xSpeed() * engine::Time::SmoothDeltaTime();
  engine::Transform* t = squad->transform();
  // Read anew each frame so the steps add up. Height is carried over, but local z is written as 0,
  // which also removes an offset left by another move.
  const engine::Vector3 p = t->LocalPosition();
  // Most frames the finger rests: a write of the same bits would still mark every member and
  // bone below the squad for a rebuild of its world pose.
  t->SetLocalPose(engine::Transform::kPosePosition, {p.x + sign * variable, p.y, 0}, t->LocalRotation(), t->LocalScale());
}

const char* ToString(PlayerController::PlayerState state) {
  switch (state) {
    case PlayerController::PlayerState::Run: return "Run";
    case PlayerController::PlayerState::Stop: return "Stop";
    case PlayerController::PlayerState::Goal: return "Goal";
    case PlayerController::PlayerState::MinorGoal: return "MinorGoal";
    case PlayerController::PlayerState::Attack: return "Attack";
    case PlayerController::PlayerState::Fast: return "Fast";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "?";
}
