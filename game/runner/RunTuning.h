#pragma once
// The running level's tuning, or null where pieces live without a gameplay scene (a showcase,
// the level checker's build): there they keep their authored looks instead of failing.

#include "game/level/Gameplay.h"

inline const ::DataConfig* RunTuning() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g && g->dataConfigSO ? &g->dataConfigSO->DataConfig : nullptr;
}
