#pragma once
// The bar over a finish fighter's head. The board units and enemies keep their health as plain
// numbers and only know a screen image as a bar, which a fighter standing in the world has not:
// this shortens a world-space fill to the health left instead. Whoever owns the fighter shows and
// hides the bar (the object this sits on); the fill faces the camera's way by staying unrotated.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}
class BoardUnit;
class Char2048;

namespace content {

class HealthBar : public engine::Behaviour {
 public:
  engine::Ref<BoardUnit> unit;      // either the board unit ...
  engine::Ref<Char2048> fighter;    // ... or the enemy's fighter whose health it shows
  engine::Ref<engine::Transform> fill;
  float width = 1;

  /// The share of health left, 0..1 (1 while the start health is unknown).
  float Share() const;
  void LateUpdate() override;
};

/// A hidden bar `width` wide at `height` over `parent`'s origin.
HealthBar* AddHealthBar(engine::Transform* parent, float height, float width);

}  // namespace content
