/*
 * Each update sets the steering panel's press flag afresh from the player's current state, so no
 * state change has to be caught or undone.
 */
#include "content/finish/BoardFingerGate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/level/Gameplay.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerController.h"

namespace content {

void BoardFingerGate::Update() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  // While any of these is missing, the flag keeps its last value.
  if (!g || !g->touchField || !g->playerController) return;
  engine::Image* panel = g->touchField->gameObject()->GetComponentCached<engine::Image>();
  if (!panel) return;
  using State = PlayerController::PlayerState;
  const State s = g->playerController->CurrentState();
  panel->raycastTarget = s != State::Goal && s != State::Attack;
}

}  // namespace content
