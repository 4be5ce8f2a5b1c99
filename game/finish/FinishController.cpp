#include "game/finish/FinishController.h"

#include "engine/core/GameObject.h"
#include "game/level/Gameplay.h"
#include "game/runner/PlayerController.h"

PlayerController* FinishController::playerController() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

void FinishController::UpdateCam() {
  if (cam2) cam2->SetActive(true);
}

void FinishController::Start() {
  if (x0) x0->SetActive(false);
  if (cam2) cam2->SetActive(false);
}

void FinishController::Update() {
  PlayerController* p = playerController();
  if (!x0 || !p) return;
  if (p->charIsAttack) {
    x0->SetActive(false);
    return;
  }
  // Once the goal is shown or the run is decided, x0 keeps what it has.
  if ((goal && goal->ActiveInHierarchy()) || p->isWin || p->isLose) return;
  x0->SetActive(true);
}
