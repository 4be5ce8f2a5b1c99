#pragma once
// The framework's generic pool is the engine's (engine/core/ObjectPool.h), under the framework's name.

#include "engine/core/ObjectPool.h"

namespace Kelvana {

template <class T>
using ObjectPool = engine::ObjectPool<T>;

}  // namespace Kelvana
