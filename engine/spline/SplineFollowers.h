#pragma once
// The track followers of one run, in creation order. SplineFollowers::Advance is their one
// per-frame entry: the runtime's frame calls it right after the game's Update hooks, so a speed
// or an enabled flag the game sets in Update takes effect in the same frame.

#include <cstddef>
#include <vector>

#include "engine/core/CurrentInstance.h"
#include "engine/core/RefList.h"

namespace engine {

class SplineFollower;

class SplineFollowers : public CurrentInstance<SplineFollowers> {
 public:
  /// Moves every enabled follower on an active object by its speed × `dt`, in creation order.
  /// Followers that wake during the pass first move on the next one.
  void Advance(float dt);

  /// Followers known (awake and not yet destroyed), enabled or not.
  size_t Count() const { return followers_.Count(); }

 private:
  friend class SplineFollower;
  void Add(SplineFollower* x) { followers_.Add(x); }
  void Remove(SplineFollower* x) { followers_.Remove(x); }

  RefList<SplineFollower> followers_;
};

}  // namespace engine
