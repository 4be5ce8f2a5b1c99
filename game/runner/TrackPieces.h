#pragma once
// The track pieces the squad members call into, gathered for the callers that need several.

#include "game/runner/Collect2048.h"
#include "game/runner/GateController.h"
#include "game/runner/effects/EffectMerge.h"
