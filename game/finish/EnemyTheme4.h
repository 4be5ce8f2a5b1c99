#pragma once
// The horde of a Theme4 level: a spawner that rides its own follower on the level's track and
// releases runners (EnemyControllerTheme4) behind the squad, one at most every 0.1 s, while fewer
// than `mountEnemy` are alive. It waits `delay` seconds first and stays put while the squad is
// within 25 units. Once the squad has reached the minor goal it spawns no more, and when the last
// runner is gone it sends the squad running again.
//
// Every runner draws one shared mesh, into which the spawner bakes the current pose of `skin`
// every frame: a horde of any size costs one animated model.
//
// Runners are pooled: a runner that leaves the horde (shot, touched a member, or hidden by
// anything else) goes back to the pool and is handed out again by a later spawn, so a warm horde
// allocates nothing. A runner leaves `listEnemyTheme4` whenever its object is deactivated or
// destroyed, whoever hid it, so the squad never waits for a runner that is no longer there.
//
// Sending the squad on: only a squad waiting in MinorGoal is switched to Run, and the track speed
// of 7 is set only while it runs (the squad's Fast, Goal, Attack and Stop are left alone).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {
class Mesh;
class PoseBaker;
class SplineFollower;
}  // namespace engine
class EnemyControllerTheme4;
class PlayerController;

class EnemyTheme4 : public engine::Behaviour {
 public:
  /// The spawner's track speed once the squad has pulled away.
  static constexpr float kTrackSpeed = 7.0f;
  /// The squad's track speed once the horde is cleared.
  static constexpr float kResumeSpeed = 7.0f;
  /// No runner is spawned while the squad is this close (straight-line distance).
  static constexpr float kQuietRadius = 25.0f;
  /// The pause after each spawn, seconds.
  static constexpr float kSpawnInterval = 0.1f;

  std::vector<engine::Ref<EnemyControllerTheme4>> listEnemyTheme4;  // the runners alive
  std::string prefabEnemyFinish4;  // the runner template
  float delay = 0;       // seconds until the spawner may act again (the level sets the first wait)
  float mountEnemy = 0;  // cap on the runners alive
  engine::Ref<engine::SplineFollower> splineFollower;  // its own, found on this object
  engine::Ref<engine::Transform> skin;                 // the animated model every runner shows
  engine::MaterialPtr runnerMaterial;  // the look the runners share (none: their template's)

  /// The squad has reached the minor goal: no more runners are spawned.
  static bool minorGoal();
  static void SetminorGoal(bool value);

  /// The running squad's runner (null when there is no gameplay scene).
  static PlayerController* playerController();

  EnemyTheme4();

  /// The shared mesh every runner draws.
  const std::shared_ptr<engine::Mesh>& _mesh() const;

  /// Spawns one runner beside the spawner.
  void InsEnemyTheme4();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The runners' side (EnemyControllerTheme4 calls these).
  /// Takes `runner` off the list of the living and keeps it for a later spawn.
  void Forget(EnemyControllerTheme4* runner);

 private:
  void SendSquadOn(PlayerController& player);
  engine::Transform* RunnerParent() const;

  engine::Ref<engine::PoseBaker> _baker;
  std::unique_ptr<engine::ObjectPool<EnemyControllerTheme4>> _pool;
};
