#pragma once
// Lines up the active children of its object, in sibling order, one after another: from the top
// down (Vertical) or from the left (Horizontal), `spacing` apart, after `padding`, centred across.
// Children keep their sizes. The line is laid out in LateUpdate, and at once by Layout().

#include "engine/core/Component.h"

namespace engine {

class LayoutGroup : public Behaviour {
 public:
  enum class Axis { Vertical, Horizontal };
  Axis axis = Axis::Vertical;
  float spacing = 0;
  /// Space before the first child.
  float padding = 0;

  void LateUpdate() override { Layout(); }
  void Layout();
};

}  // namespace engine
