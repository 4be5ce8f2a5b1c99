#pragma once
// The theme-4 horde runner. Only the spawner's minor-goal flag is here so far; the horde itself
// comes with the finish battle's horde work.

#include "engine/core/Component.h"

class EnemyTheme4 : public engine::Behaviour {
 public:
  /// The squad has reached the minor goal: no more runners are spawned.
  static bool minorGoal();
  static void SetminorGoal(bool value);
};
