#pragma once
// The coin counter over the gameplay scene for the whole level. It shows what the player would own
// if the run ended now (see RunCoins). It does not follow the profile by itself: its first frame
// shows the plain balance, and after that it changes only through UpdateMoney.

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "game/screens/MoneyEffectCanvas.h"
#include "game/shell/SceneBase.h"

namespace Kelvana {

class GlobalUI : public Scene {
 public:
  /// The open money display, or null when there is none.
  static GlobalUI* Instance();

  /// The counter.
  engine::Ref<engine::Label> moneyTxt;
  /// Where the flying coins go (the coin icon next to the counter).
  engine::Ref<engine::Transform> moneyTarget;
  /// Template of the flying-coins effect (a MoneyEffectCanvas); a copy is made only when every
  /// earlier one is still playing, and replayed once hidden.
  std::string moneyEffet;
  /// Parent of the effect copies.
  engine::Ref<engine::Transform> parent;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Refreshes the counter; with `showEff` also plays the flying coins, and at the goal hands the
  /// new amount to the home screen's shop.
  virtual void UpdateMoney(bool showEff);

 private:
  void SetText(std::int32_t coins);
  /// A hidden effect to replay, or a new copy; null when the template has no MoneyEffectCanvas.
  MoneyEffectCanvas* TakeEffect();
  std::vector<engine::Ref<MoneyEffectCanvas>> _effects;
};

}  // namespace Kelvana
