#pragma once
// Scene wiring of the gameplay canvas: the start of a drag on the full-screen panel starts the
// run (the canvas controller on the same object decides whether it still may).

#include "engine/core/Component.h"
#include "engine/input/PointerEvents.h"

namespace content {

class DragStartRelay : public engine::Behaviour, public engine::IBeginDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& e) override;
};

}  // namespace content
