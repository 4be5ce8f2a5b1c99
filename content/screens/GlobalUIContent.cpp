/*
 * Builds the money counter and, as a separate tree, the burst of coins for the money effect. The
 * counter's component receives the label to write, the coin icon as the target, a full-screen node
 * as the effects' parent and the name of the effect's template; the burst is built under whatever
 * parent its own caller passes.
 */
#include <array>

#include "content/screens/ScreenWidgets.h"
#include "content/screens/ScreensContent.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/MoneyEffectCanvas.h"

namespace content::screens {

using engine::GameObject;
using engine::Image;

// The counter sits top left, where the player's eye looks for money; the coins of an effect fly
// into its coin icon.
void BuildGlobalUI() {
  GameObject* root = ScreenRoot("GlobalUI");
  auto* ui = root->AddComponent<Kelvana::GlobalUI>();

  Image* pill = Panel("Money", root->transform(), {0, 1}, {330, 100}, {205, -92}, palette::kPanel,
                      Image::Shape::RoundedRectangle, 50);
  GameObject* coin = Coin("CoinIcon", pill->transform(), {0, 0.5f}, 90, {50, 0});
  ui->moneyTxt = Text("MoneyText", pill->transform(), {0.5f, 0.5f}, {210, 90}, {40, 0}, "0", 60, palette::kWhite,
                      palette::kInk, 5);
  // The coin covers 5 to 95 in the pill and the text box begins at 100, so a growing number
  // extends to the right, away from the coin.
  ui->moneyTxt->alignment = engine::Label::Alignment::MiddleLeft;
  ui->moneyTarget = coin->transform();

  GameObject* effects = GameObject::Create("Effects", root->transform());
  effects->AddComponent<engine::RectTransform>()->Stretch();
  ui->parent = effects->transform();
  // Must equal the template name under which RegisterScreens registers BuildMoneyEffect.
  ui->moneyEffet = "MoneyEffectCanvas";
  root->SetActive(true);
}

GameObject* BuildMoneyEffect(engine::Transform* parent) {
  GameObject* root = GameObject::Create("MoneyEffectCanvas", parent);
  root->AddComponent<engine::RectTransform>()->Stretch();
  root->AddComponent<Kelvana::MoneyEffectCanvas>();
  // A loose ring of coins round the middle of the screen, a little above it.
  constexpr std::array<Vector2, 10> kSpots{{{0, 120},
                                            {-150, 60},
                                            {150, 40},
                                            {-90, -80},
                                            {100, -110},
                                            {-230, -30},
                                            {240, 130},
                                            {20, -10},
                                            {-40, 230},
                                            {180, 250}}};
  // The shift lifts the ring by 200, so the lowest coin, at -110, ends 90 above the middle and the
  // highest, at 250, ends at 450.
  for (const Vector2& p : kSpots) Coin("Coin", root->transform(), {0.5f, 0.5f}, 84, p + Vector2(0, 200));
  return root;
}

}  // namespace content::screens
