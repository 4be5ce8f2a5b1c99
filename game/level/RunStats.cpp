/*
 * Keeps one set of counters per run, reached through RunLocal.
 */
#include "game/level/RunStats.h"

#include "engine/core/RunState.h"

namespace Kelvana {

RunStats& RunStats::Current() { return engine::RunLocal<RunStats>(); }

}  // namespace Kelvana
