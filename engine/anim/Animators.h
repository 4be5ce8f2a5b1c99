#pragma once
// The animators of one run, in creation order. Animators::Update is their one per-frame entry:
// the runtime's frame calls it after the tweens, and each enabled animator on an active object
// advances, fires the events its clock passed and writes its pose.

#include <cstddef>
#include <vector>

#include "engine/anim/PoseSharing.h"
#include "engine/core/CurrentInstance.h"
#include "engine/core/RefList.h"

namespace engine {

class Animator;

class Animators : public CurrentInstance<Animators> {
 public:
  /// Advances every running animator by the scaled `dt` (or `unscaledDt` where it asks for it).
  /// Animators that wake during the pass first advance on the next one.
  void Update(float dt, float unscaledDt);

  /// Animators known (awake and not yet destroyed), running or not.
  size_t Count() const { return animators_.Count(); }

 private:
  friend class Animator;
  void Add(Animator* x) { animators_.Add(x); }
  void Remove(Animator* x) { animators_.Remove(x); }
  PoseSharing& Sharing() { return sharing_; }

  RefList<Animator> animators_;
  PoseSharing sharing_;
};

}  // namespace engine
