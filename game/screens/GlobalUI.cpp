#include "game/screens/GlobalUI.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Templates.h"
#include "game/level/Gameplay.h"
#include "game/screens/HomeUI.h"
#include "game/screens/MoneyEffectCanvas.h"
#include "game/screens/RunCoins.h"
#include "game/screens/Utility.h"
#include "game/services/Profile.h"

namespace Kelvana {

namespace {
// Everything the class keeps beyond one display, in one place.
struct GlobalUIStatics {
  engine::Ref<GlobalUI> instance;
};
// The run's own: a new run starts afresh.
GlobalUIStatics& Statics() { return engine::RunLocal<GlobalUIStatics>(); }
}  // namespace

GlobalUI* GlobalUI::Instance() { return Statics().instance.Get(); }

void GlobalUI::Awake() { Statics().instance = this; }

void GlobalUI::OnDestroy() {
  if (Statics().instance == this) Statics().instance = nullptr;
}

void GlobalUI::Start() { SetText(Profile::CoinAmount()); }

void GlobalUI::SetText(std::int32_t coins) {
  if (moneyTxt) moneyTxt->text = Utility::Convert(coins);
}

void GlobalUI::UpdateMoney(bool showEff) {
  SetText(RunCoins::Shown());
  if (!showEff) return;
  try {
    if (MoneyEffectCanvas* coins = TakeEffect()) coins->Init(moneyTarget.Get());
  } catch (const std::exception& e) {
    // The counter is already right; a missing effect only costs the flourish.
    engine::Log::Error(std::string("[GlobalUI] ") + e.what());
  }
  Gameplay* gameplay = Gameplay::Instance();
  HomeUI* home = HomeUI::Instance();
  if (gameplay && gameplay->isGoal && home) home->amountMoney = RunCoins::Shown();
}

MoneyEffectCanvas* GlobalUI::TakeEffect() {
  // Every box the squad collects plays the coins: copies are reused, else a run would keep one
  // hidden copy per box.
  for (const engine::Ref<MoneyEffectCanvas>& effect : _effects)
    if (effect && effect->Idle()) return effect.Get();
  engine::GameObject* made = engine::Templates::Instantiate(moneyEffet, engine::Json::object(), parent.Get());
  MoneyEffectCanvas* coins = made ? made->GetComponent<MoneyEffectCanvas>() : nullptr;
  if (!coins) {
    engine::Log::Warning("[GlobalUI] template '" + moneyEffet + "' has no MoneyEffectCanvas; no coins fly");
    return nullptr;
  }
  _effects.emplace_back(coins);
  return coins;
}

}  // namespace Kelvana
