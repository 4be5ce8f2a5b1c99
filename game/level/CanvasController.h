#pragma once
// The gameplay canvas: the player's first drag on it starts the run; later drags do nothing.
// A drag that begins anywhere on the canvas, or on a panel under it that does not take drags
// itself (the steering panel takes only presses), reaches it.

#include "engine/core/Component.h"
#include "engine/input/PointerEvents.h"

namespace Kelvana {

class CanvasController : public engine::Behaviour, public engine::IBeginDragHandler {
 public:
  bool isPlay = false;

  /// The start of a drag on the canvas.
  void OnDragStart();
  void StartGame();

  void OnBeginDrag(engine::PointerEventData& e) override;
};

}  // namespace Kelvana
