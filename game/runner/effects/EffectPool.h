#pragma once
// Short particle effects played mid-run (a fighter's death, a merge): a copy that has finished
// hides itself and is played again in place of a new one, so that a long run stops making them
// once it has as many as ever play at once. A replay draws the run's random numbers just as a new
// copy does when it wakes, so that a run plays the same with or without the pool.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kelvana {

class EffectPool {
 public:
  /// The pool of the run current on this thread.
  static EffectPool& Current();

  /// Plays the effect of template `name` under `parent` (null: the scene's root): a hidden copy
  /// made earlier under that parent, else a new one. The template's root must hide itself when
  /// played (a particle system that stops by disabling), else each call makes a copy.
  engine::GameObject* Play(const std::string& name, engine::Transform* parent);

 private:
  struct Copy {
    std::string name;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Transform> parent;
  };
  std::vector<Copy> _copies;
};

}  // namespace Kelvana
