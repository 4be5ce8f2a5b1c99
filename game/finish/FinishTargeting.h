#pragma once
// Target choice shared by the finish fighters: the nearest live entry of a list, strictly closer
// than a limit (the first of equally near entries wins), and turning in the horizontal plane.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace finish {

inline engine::Transform* TransformOf(engine::Transform* t) { return t; }
inline engine::Transform* TransformOf(engine::Component* c) { return c->transform(); }

/// The transform of the nearest live entry of `list` closer than `limit` to `from`, or null.
template <class T>
engine::Transform* Nearest(const std::vector<engine::Ref<T>>& list, const engine::Vector3& from, float limit) {
  engine::Transform* best = nullptr;
  for (const engine::Ref<T>& e : list) {
    if (!e) continue;
    engine::Transform* t = TransformOf(e.Get());
    const float d = engine::math::Distance(from, t->Position());
    if (d < limit) {
      limit = d;
      best = t;
    }
  }
  return best;
}

/// Some entry of `list` still exists.
template <class T>
bool AnyLive(const std::vector<engine::Ref<T>>& list) {
  for (const engine::Ref<T>& e : list)
    if (e) return true;
  return false;
}

/// Turns `self` toward `point` at its own height.
inline void FaceFlat(engine::Transform* self, const engine::Vector3& point) {
  self->LookAt({point.x, self->Position().y, point.z});
}

}  // namespace finish
