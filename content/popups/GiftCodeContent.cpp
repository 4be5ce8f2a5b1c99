/*
 * Builds two popups, one for entering a gift code and one with a column of ad test buttons, both
 * on a shared card with a close button. Each function adds its screen component first, then
 * creates the widgets and connects them, and activates the root at the end. The gift code popup
 * passes its widgets to GiftCodeUI as references, while the test popup attaches click listeners
 * that call HomeScreen directly.
 */
#include "content/popups/PopupCard.h"
#include "content/popups/PopupsContent.h"
#include "engine/ui/InputField.h"
#include "game/screens/GiftCodeUI.h"
#include "game/screens/HomeScreen.h"
#include "game/shell/PopupAnimation.h"

namespace content::popups {

using namespace content::screens;
using engine::Image;

void BuildGiftCodeUI() {
  engine::GameObject* root = ScreenRoot("GiftCodeUI");
  auto* ui = root->AddComponent<Kelvana::GiftCodeUI>();
  const PopupCard card = MakeCard(root->transform(), {860, 820}, "GIFT CODE", palette::kOrange, palette::kOrangeDark);
  auto* fly = root->AddComponent<Kelvana::PopupFlyingAnimation>();
  fly->target = card.frame;
  // The card enters from below, rising from 1900 under its resting place to the middle.
  fly->from = {0, -1900};
  fly->to = {0, 0};
  ui->animation = fly;
  ui->closebutton = card.close;

  Panel("GiftBadge", card.body, {0.5f, 1}, {150, 150}, {0, -215}, palette::kGold, Image::Shape::Circle);
  Icon("Gift", card.body, {0.5f, 1}, 96, {0, -215}, "gift", palette::kWhite);
  engine::Label* hint = Text("Hint", card.body, {0.5f, 1}, {700, 70}, {0, -335}, "Enter your code", 46, palette::kGrey, {0, 0, 0, 0});
  (void)hint;

  // The field: a sunken rounded box with a placeholder and a blue focus ring.
  Image* ring = Panel("FocusRing", card.body, {0.5f, 1}, {700, 138}, {0, -460}, palette::kBlue, Image::Shape::RoundedRectangle, 40);
  Image* box = Panel("InputGiftcode", card.body, {0.5f, 1}, {684, 122}, {0, -460}, {0.93f, 0.93f, 0.97f, 1},
                     Image::Shape::RoundedRectangle, 34, true);
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->textComponent = Text("Text", box->transform(), {0.5f, 0.5f}, {620, 110}, {0, 0}, "", 54, palette::kInk, {0, 0, 0, 0});
  field->textComponent->wordWrap = false;
  field->placeholder = Text("Placeholder", box->transform(), {0.5f, 0.5f}, {620, 110}, {0, 0}, "CODE", 50,
                            {0.16f, 0.14f, 0.32f, 0.3f}, {0, 0, 0, 0});
  field->focusMark = ring->gameObject();
  field->characterLimit = 32;
  // Hidden at first; the input field holds it as its focus mark.
  ring->gameObject()->SetActive(false);
  ui->inputGiftcode = field;

  ui->okButton = BigButton("OkButton", card.body, {0.5f, 0}, {460, 130}, {0, 120}, palette::kGreen, palette::kGreenDark, "OK", 62);
  root->SetActive(true);
}

void BuildGiftCodeHomeUI() {
  engine::GameObject* root = ScreenRoot("GiftCodeHomeUI");
  auto* ui = root->AddComponent<Kelvana::HomeScreen>();
  ui->animation = root->AddComponent<Kelvana::PopupPoppingAnimation>();
  const PopupCard card = MakeCard(root->transform(), {860, 1120}, "AD TEST", palette::kPink, {0.55f, 0.10f, 0.25f, 1});
  // Listeners capture this reference and test it before use, so a click after the screen is gone
  // does nothing.
  engine::Ref<Kelvana::HomeScreen> screen(ui);
  card.close->onClick.AddListener([screen] { if (screen) screen->QuitGame(); });

  struct Row {
    const char* name;
    const char* caption;
    Color color, dark;
    void (Kelvana::HomeScreen::*action)();
  };
  const Row rows[] = {
      {"BannerButton", "Banner", palette::kBlue, palette::kBlueDark, &Kelvana::HomeScreen::ShowerBanner},
      {"InterstitialButton", "Interstitial", palette::kOrange, palette::kOrangeDark, &Kelvana::HomeScreen::ShowerInit},
      {"RewardedButton", "Rewarded", palette::kGreen, palette::kGreenDark, &Kelvana::HomeScreen::ShowerReward},
      {"MRecButton", "MREC", palette::kPink, {0.55f, 0.10f, 0.25f, 1}, &Kelvana::HomeScreen::ShowerRewardInit},
      {"QuitButton", "Close", palette::kGrey, palette::kInk, &Kelvana::HomeScreen::QuitGame},
  };
  // Rows are 165 apart and 130 high, leaving gaps of 35. The five centres run from -240 to -900,
  // so the last button ends at -965 on a card 1120 high.
  float y = -240;
  for (const Row& r : rows) {
    engine::Button* b = BigButton(r.name, card.body, {0.5f, 1}, {620, 130}, {0, y}, r.color, r.dark, r.caption, 52);
    // The method pointer is copied because the listener outlives the local array that r refers to.
    auto action = r.action;
    b->onClick.AddListener([screen, action] { if (screen) (screen.Get()->*action)(); });
    y -= 165;
  }
  root->SetActive(true);
}

}  // namespace content::popups
