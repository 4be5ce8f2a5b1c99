#include "engine/spline/SplineFollowers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/SplineFollower.h"

namespace engine {

void SplineFollowers::InstallFrameStep() {
  if (!World::HasCurrent()) return;
  FrameHooks& hooks = World::Current().Hooks();
  if (!hooks.followers)
    hooks.followers = [] { SplineFollowers::Current().Advance(World::Current().GetTime().deltaTime); };
}

void SplineFollowers::Advance(float dt) {
  if (!std::isfinite(dt)) return;
  const size_t n = followers_.size();
  for (size_t i = 0; i < n; ++i) {
    SplineFollower* f = followers_[i].Get();
    if (!f || f->IsDestroying() || !f->IsActiveAndEnabled()) continue;
    World::Guard(f->gameObject(), "SplineFollower", [f, dt] { f->Advance(dt); });
  }
  if (removed_ > 0) {
    std::erase_if(followers_, [](const Ref<SplineFollower>& r) { return !r; });
    removed_ = 0;
  }
}

size_t SplineFollowers::Count() const {
  return static_cast<size_t>(std::count_if(followers_.begin(), followers_.end(),
                                           [](const Ref<SplineFollower>& r) { return static_cast<bool>(r); }));
}

void SplineFollowers::Add(SplineFollower* f) {
  followers_.emplace_back(f);
  InstallFrameStep();
}

void SplineFollowers::Remove(SplineFollower* f) {
  for (auto& r : followers_)
    if (r == f) {
      r = nullptr;
      ++removed_;
      return;
    }
}

}  // namespace engine
