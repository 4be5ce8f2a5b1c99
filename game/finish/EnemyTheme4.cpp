#include "game/finish/EnemyTheme4.h"

#include "engine/core/RunState.h"

namespace {
struct EnemyTheme4Statics {
  bool minorGoal = false;
};
// The run's own: a new run starts afresh.
EnemyTheme4Statics& Statics() { return engine::RunLocal<EnemyTheme4Statics>(); }
}  // namespace

bool EnemyTheme4::minorGoal() { return Statics().minorGoal; }
void EnemyTheme4::SetminorGoal(bool value) { Statics().minorGoal = value; }
