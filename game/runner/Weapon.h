#pragma once
// Melee pieces: the hit volume of a melee fighter with its re-arm timer, and the choice between
// two weapon models by the level's theme.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine

class Weapon : public engine::Behaviour {
 public:
  engine::Ref<engine::BoxCollider> weapon;  // the hit volume on the same object
  float count = 0;                          // seconds until the hit volume re-arms
  float teammateDame = 0;                   // damage dealt by a player-side melee unit
  float enemyMeleeDame = 0;                 // damage dealt by an enemy

  void Start() override;
  void Update() override;
};

class WeaponTheme : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> gun;
  engine::Ref<engine::GameObject> lao;

  void Start() override;
};
