#pragma once
// The gameplay canvas: the player's first drag on it starts the run; later drags do nothing.

#include "engine/core/Component.h"

namespace Kelvana {

class CanvasController : public engine::Behaviour {
 public:
  bool isPlay = false;

  /// Wired in the scene data to the start of a drag on the canvas.
  void OnDragStart();
  void StartGame();
};

}  // namespace Kelvana
