#pragma once
// A money box on the track: shots break it and it pays 50 coins, once, on the hit that takes its
// hit points to 0 or below; its break effect then stays behind where it stood. It carries
// trigger volumes only, so members smash it in the fast state instead of dying on it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class MoneyBox : public engine::Behaviour {
 public:
  /// Coins one box pays.
  static constexpr int Reward = 50;

  int hp = 0;
  engine::Ref<engine::GameObject> eff;  // shown when the box breaks

  void OnTriggerEnter(engine::Collider* other) override;
  bool Paid() const { return _paid; }

 private:
  bool _paid = false;
};
