/*
 * Passes a drag's start to the CanvasController beside it, doing nothing when there is none.
 */
#include "content/gameplay/DragStartRelay.h"

#include "engine/core/GameObject.h"
#include "game/level/CanvasController.h"

namespace content {

void DragStartRelay::OnBeginDrag(engine::PointerEventData&) {
  if (auto* canvas = gameObject()->GetComponent<Kelvana::CanvasController>()) canvas->OnDragStart();
}

}  // namespace content
