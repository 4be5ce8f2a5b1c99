/*
 * Starts the run once: OnDragStart checks isPlay, while StartGame itself has no guard and plays on
 * every call.
 */
#include "game/level/CanvasController.h"

#include "game/level/Gameplay.h"

namespace Kelvana {

void CanvasController::OnDragStart() {
  if (!isPlay) StartGame();
}

void CanvasController::OnBeginDrag(engine::PointerEventData&) { OnDragStart(); }

void CanvasController::StartGame() {
  isPlay = true;
  if (Gameplay* g = Gameplay::Instance()) g->Play();
}

}  // namespace Kelvana
