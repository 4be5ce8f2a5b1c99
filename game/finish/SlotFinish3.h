#pragma once
// One cell of a merge board on which a board unit can stand. Its trigger volume is on exactly
// while the slot is free, so a taken slot produces no contacts.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class BoxCollider;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

class SlotFinish3 : public engine::Behaviour {
 public:
  std::int32_t index = 0;  // position in its board's slot list; the saved board refers to it
  bool _isFree = true;     // no board unit holds the slot (scene data may mark it taken)
  engine::Ref<engine::GameObject> vfx;  // merge-partner highlight, hidden by default
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;  // read by no rule
  // Footprint markers: only world x of the X pair and world z of the Z pair are read.
  engine::Ref<engine::Transform> bounderXMax, bounderXMin, bounderZMax, bounderZMin;

  bool isFree() const { return _isFree; }
  void SetFree();
  void SetBusy();
  void SetColor();
  void SetColorOff();
  /// pos lies strictly inside the footprint (y ignored). A slot without its markers holds nothing.
  bool InBound(const engine::Vector3& pos) const;
};
