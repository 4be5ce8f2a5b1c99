#pragma once
// The navigation state of one run: the walkable surfaces, the agents that walk on them, and the
// crowd snapshot separation works from. NavAgents::Update is the one per-frame entry: every agent
// moves, then walking agents push apart on where they all ended up.
//
// The runtime's frame calls it right after the track followers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/CurrentInstance.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavAgents : public CurrentInstance<NavAgents> {
 public:
  /// Moves every enabled agent by `dt` seconds, then separates the walkers. Nothing moves for a
  /// step that is not positive and finite.
  void Update(float dt);

  /// Agents that take part in movement (enabled, on active objects).
  size_t ActiveCount() const { return agents_.size(); }
  /// Enabled surfaces on active objects.
  const std::vector<NavMeshSurface*>& Surfaces() const { return surfaces_; }

 private:
  friend class NavMeshAgent;
  friend class NavMeshSurface;

  struct Entry {
    float x, z, radius;
    bool walking;
    int cx, cz;
    ObjectHandle handle;  // identity; ordering splits stacked agents the same way every run
  };

  void Add(NavMeshAgent* a);
  void Remove(NavMeshAgent* a);
  void AddSurface(NavMeshSurface* s);
  void RemoveSurface(NavMeshSurface* s);

  /// Snapshot of where the agents stand, bucketed by grid cell (a counting sort over a hash of
  /// the cell), so each walker only looks at its 3×3 cells.
  void BuildSnapshot();
  /// The push that resolves `self`'s overlaps with its neighbours.
  Vector3 Push(const NavMeshAgent* self, const Vector3& at, float radius, const Vector3& heading) const;
  uint32_t Bucket(int cx, int cz) const;
  int CellOf(float v) const;

  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshSurface*> surfaces_;
  float cell_ = 1;
  uint32_t mask_ = 0;
  std::vector<Entry> scratch_;
  std::vector<Entry> entries_;         // sorted by bucket
  std::vector<uint32_t> bucketStart_;  // mask + 2 offsets into entries
  std::vector<uint32_t> fill_;
};

}  // namespace engine
