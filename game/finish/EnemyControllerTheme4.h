#pragma once
// One runner of the Theme4 horde: runs straight ahead along its own forward axis; once within 10
// units of the squad's runner it speeds up and turns towards the nearest squad member (a search
// over the squad, never over the horde). A bullet takes its damage off the runner's health; at 0
// or below, or on touching a squad member, the runner is hidden and leaves the horde.
//
// Runners move by setting their position: no body, no path finding, no animation of their own
// beyond an optional controller. Their trigger volume is what bullets and members find.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine
class EnemyTheme4;

class EnemyControllerTheme4 : public engine::Behaviour {
 public:
  enum class EnemyState : std::int32_t { Idle = 0, Run = 1, Death = 2 };
  /// Within this distance of the squad's runner a runner speeds up and homes in.
  static constexpr float kChaseRadius = 10.0f;

  engine::Ref<engine::Transform> target;  // the squad member it homes in on
  float currentHealth = 0;                // its starting value comes from the template
  engine::Ref<engine::MeshRenderer> meshFilter;  // shows the shared mesh
  float runSpeed = 0;   // cruising speed, units per second
  float fastSpeed = 0;  // speed when close to the squad

  /// Sets the shared mesh (the spawner sets it itself).
  void Init(const std::shared_ptr<engine::Mesh>& mesh);
  /// Stores newState if it differs (no entry or exit actions).
  void ChangeState(EnemyState newState);
  EnemyState CurrentState() const { return _currentState; }
  /// One chase step.
  void GetClosetPlayer();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;

 private:
  friend class EnemyTheme4;
  /// Back to the template's health, facing and state, for a spawn from the pool.
  void Reset();
  /// Starts its own animation (if it has one) at a random point of the clip.
  void StartRunning();
  void Touched(engine::Collider* other, bool entered);
  /// Hides the runner; it leaves the horde from its OnDisable.
  void Remove();

  EnemyState _currentState = EnemyState::Run;
  engine::Ref<EnemyTheme4> _spawner;
  size_t _listIndex = SIZE_MAX;  // its place in the spawner's list
  engine::Ref<engine::Animator> _animator;
  float _startHealth = 0;
  engine::Quaternion _startRotation{1, 0, 0, 0};
  bool _templateRead = false;
};
