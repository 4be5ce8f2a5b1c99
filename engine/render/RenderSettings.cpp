/*
 * Keeps one settings object per run, which Reset overwrites with fresh defaults.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/RunState.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return RunLocal<RenderSettings>(); }

void RenderSettings::Reset() { Current() = RenderSettings{}; }

}  // namespace engine
