#pragma once
// A defender: a player-side fighter that fights in place at the finish. It faces the nearest
// enemy so that its fighter shoots at it, takes damage from enemy bullets and weapons, and flags
// the win when no enemy is left. It never walks.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine
class Char2048;

class PlayerHealth : public engine::Behaviour {
 public:
  enum class PlayerState : std::int32_t { Idle = 0, Run = 1, Attack = 2 };

  engine::Ref<engine::Transform> target;
  engine::Ref<Char2048> playerAnim;  // its own fighter; found at the first frame
  engine::Ref<engine::NavMeshAgent> agent;  // disabled for good at the first frame
  PlayerState _currentState = PlayerState::Idle;

  void ChangeState(PlayerState newState);
  /// Chooses the nearest enemy within 2000 units, or flags the win when none is left.
  void GetClosetEnemy();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool TargetActive() const;
  void FaceTarget();
};
