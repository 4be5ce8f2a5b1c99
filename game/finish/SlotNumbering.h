#pragma once
// The alternative finish layouts: each collects the slots under its parentPos on its first
// frame, in hierarchy order, and numbers them from 0.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}
class SlotFinish3;
class ChildController;

/// Slots of `parent` and below on active objects, depth first, each numbered by its position.
std::vector<engine::Ref<SlotFinish3>> NumberSlots(engine::Transform* parent);

class Finish3Controller : public engine::Behaviour {
 public:
  std::vector<engine::Ref<SlotFinish3>> listSlotFinish3;
  std::vector<engine::Ref<engine::Behaviour>> listCharFinish;  // kept for the layout; read by no rule
  engine::Ref<engine::Transform> parentPos;

  void Init();
  void Start() override { Init(); }
};

class MergeChild2 : public engine::Behaviour {
 public:
  std::vector<engine::Ref<SlotFinish3>> listSlotFinish2;
  engine::Ref<ChildController> childController;
  engine::Ref<engine::Transform> parentPos;

  void Init();
  void Start() override { Init(); }
};
