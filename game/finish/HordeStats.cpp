/*
 * Hands out the current run's horde counters, one set per run.
 */
#include "game/finish/HordeStats.h"

#include "engine/core/RunState.h"

HordeStats& HordeStats::Current() { return engine::RunLocal<HordeStats>(); }
