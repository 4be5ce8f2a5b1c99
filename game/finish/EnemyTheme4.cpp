#include "game/finish/EnemyTheme4.h"

namespace {
struct EnemyTheme4Statics {
  bool minorGoal = false;
};
EnemyTheme4Statics& Statics() {
  static EnemyTheme4Statics statics;
  return statics;
}
}  // namespace

bool EnemyTheme4::minorGoal() { return Statics().minorGoal; }
void EnemyTheme4::SetminorGoal(bool value) { Statics().minorGoal = value; }
