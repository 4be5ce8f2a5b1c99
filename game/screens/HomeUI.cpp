#include "game/screens/HomeUI.h"

#include "engine/core/Object.h"

namespace Kelvana {

namespace {
struct HomeUIStatics {
  engine::Ref<HomeUI> instance;
};
HomeUIStatics& Statics() {
  static HomeUIStatics statics;
  return statics;
}
}  // namespace

HomeUI* HomeUI::Instance() { return Statics().instance.Get(); }

void HomeUI::Awake() { Statics().instance = this; }

void HomeUI::OnDestroy() {
  if (Statics().instance == this) Statics().instance = nullptr;
}

// The faces of the screen come with the home screen's own work.
void HomeUI::CloseUpdate() {}
void HomeUI::EndTween() {}
void HomeUI::SetProgressBar(float) {}
void HomeUI::ShowBuyGunButton() {}

}  // namespace Kelvana
