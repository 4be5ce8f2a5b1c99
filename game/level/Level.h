#pragma once
// The root component of every level template: the level's themes, its track and its finish
// enemies. The most recently created level is Level::Instance().

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/DataConfig.h"

namespace engine {
class SplineComputer;
class Transform;
}  // namespace engine
class FinishController;

namespace Kelvana {

class Level : public engine::Behaviour {
 public:
  TypeTheme typeTheme = TypeTheme::Theme1;
  TypeBulletTheme typeBulletTheme = TypeBulletTheme::BulletTheme1;
  engine::Ref<engine::SplineComputer> splineComputer;  // set by Init
  std::vector<engine::Ref<engine::Transform>> listEnemy;  // the enemies active at the first frame
  engine::Ref<engine::Transform> enemy;                 // parent of the finish enemies

  /// The most recently created level, or null.
  static Level* Instance();

  /// Finds the level's track (the first spline in its hierarchy) and returns its finish (the
  /// first FinishController in it), or null when the level has none.
  void Init(FinishController*& finish);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Kelvana
