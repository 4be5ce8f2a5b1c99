/*
 * Passes its own hit points to the linked base, if one is set.
 */
#include "game/runner/Obtacles.h"

#include "game/runner/BaseController.h"

void Obtacles::Start() {
  if (baseController) baseController->Init(hp);
}
