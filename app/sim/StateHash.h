#pragma once
// A fingerprint of a run's state: every object active in the scene (name, tag, world position
// and rotation, in creation order), the squad's levels, the gameplay state, the profile's coins
// and level and the run's counters. Two runs with one seed and one input end with one hash.

#include <cstdint>

namespace engine {
class Runtime;
}

namespace app::sim {

/// Hashes the run current on this thread.
uint64_t StateHash(engine::Runtime& run);

}  // namespace app::sim
