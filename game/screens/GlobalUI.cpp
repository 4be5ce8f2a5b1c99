#include "game/screens/GlobalUI.h"

#include "engine/core/Object.h"

namespace Kelvana {

namespace {
struct GlobalUIStatics {
  engine::Ref<GlobalUI> instance;
};
GlobalUIStatics& Statics() {
  static GlobalUIStatics statics;
  return statics;
}
}  // namespace

GlobalUI* GlobalUI::Instance() { return Statics().instance.Get(); }

void GlobalUI::Awake() { Statics().instance = this; }

void GlobalUI::OnDestroy() {
  if (Statics().instance == this) Statics().instance = nullptr;
}

// The counter and its effect come with the money display's own work.
void GlobalUI::UpdateMoney(bool) {}

}  // namespace Kelvana
