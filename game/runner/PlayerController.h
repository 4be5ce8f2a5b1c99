#pragma once
// The runner: travels along the level's track (the track follower on the same object does the
// travel) carrying the squad as a child whose local x is the squad's lateral offset. A six-state
// machine sets the travel speed and whether the squad may fire; the drag on the touch field
// steers the squad sideways; the finish battle reports the end of the level through isWin and
// isLose and runs while charIsAttack is set.
//
// The track speed of exactly 14 is how the squad members recognise the Fast state.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/DataConfig.h"

namespace engine {
class GameObject;
class Label;
class SplineComputer;
class SplineFollower;
class VirtualCamera;
}  // namespace engine
namespace Kelvana {
class Gameplay;
}
class ChildController;
class FixedTouchField;
class FinishController;

class PlayerController : public engine::Behaviour {
 public:
  enum class PlayerState : std::int32_t { Run = 0, Stop = 1, Goal = 2, MinorGoal = 3, Attack = 4, Fast = 5 };
  /// The track speed of the Fast state; members compare the follower's speed with it.
  static constexpr float FastSpeed = 14.0f;
  /// The track speed while the squad moves to the track centre at a minor goal.
  static constexpr float MinorGoalSpeed = 4.0f;

  engine::Ref<ChildController> childController;        // the squad, a child object (editor-set)
  engine::Ref<engine::SplineFollower> splineFollower;  // set by Init
  bool canFire = false;                                // squad members may fire
  engine::Ref<engine::Label> textEffCanvas;            // floating text of the gates (editor-set)
  engine::Ref<engine::VirtualCamera> cm;               // editor-set; read by nothing
  bool charIsAttack = false;  // the finish battle is running
  bool isWin = false;         // no enemy left
  bool isLose = false;        // no defender left
  engine::Ref<engine::GameObject> cam1;  // the run camera
  engine::Ref<engine::GameObject> cam2;  // the second camera of Theme4 levels
  float moveInput = 0;  // horizontal drag of the last steered frame, screen pixels
  float variable = 0;   // lateral displacement of the last steered frame, world units

  static Kelvana::Gameplay* gameplay();
  static const ::DataConfig& dataConfig();
  static float speed();
  static FixedTouchField* _touchField();
  static float xSpeed();
  static FinishController* finish();
  static TypeTheme typeTheme();
  bool charCanFire() const { return canFire; }
  void SetcharCanFire(bool value) { canFire = value; }

  PlayerState CurrentState() const { return _currentState; }
  /// The follower's speed now (0 without a follower).
  float TrackSpeed() const;

  /// Attaches the track and sets up the theme's cameras.
  void Init(engine::SplineComputer* splineComputer);
  /// Stores newState and runs its entry actions, unless it is the current one.
  void ChangeState(PlayerState newState);
  /// Runs the entry actions of the current state.
  void EnterState();
  void Run();
  void Stop();
  void Goal();
  void MinorGoal();
  void Attack();
  void Fast();
  /// The per-frame steering.
  void UpdateState();
  void MoveModelLeftRight();
  void MoveModelRightLeft();

  void Start() override;
  void Update() override;

 private:
  void SetTrackSpeed(float value);
  void Steer(float sign);

  PlayerState _currentState = PlayerState::Stop;
};

const char* ToString(PlayerController::PlayerState state);
