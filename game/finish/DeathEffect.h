#pragma once
// The burst a finish fighter leaves where it falls, shared by board units and enemies.

#include <string>

#include "engine/math/Math.h"

namespace finish {

/// Builds the effect template `name` under the gameplay object at `at`, upright; nothing when the
/// name is empty.
void SpawnDeathEffect(const std::string& name, const engine::Vector3& at);

}  // namespace finish
