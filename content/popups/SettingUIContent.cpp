/*
 * Builds the settings popup in code and hands its controls to the SettingUI component. The root
 * starts inactive, the shared card supplies the body and close button, and rows, links and version
 * text are placed on that body by fixed offsets from its top or bottom edge. The root is activated
 * last, so the screen wakes with its controls already wired.
 */
#include "content/popups/PopupCard.h"
#include "content/popups/PopupsContent.h"
#include "engine/ui/UiMaterial.h"
#include "game/screens/SettingUI.h"
#include "game/shell/PopupAnimation.h"

namespace content::popups {

using namespace content::screens;
using engine::Image;

namespace {
// One switch row: a round icon badge, its name, and a pill switch that greys out when off.
Kelvana::ToggleButton* SwitchRow(engine::Transform* body, const char* name, float y, const char* icon, const char* caption,
                                 Color accent) {
  engine::GameObject* row = Node(name, body, {0.5f, 1}, {720, 150}, {0, y});
  Panel("Badge", row->transform(), {0, 0.5f}, {124, 124}, {62, 0}, accent, Image::Shape::Circle);
  Icon("Icon", row->transform(), {0, 0.5f}, 78, {62, 0}, icon);
  // The box runs from 155 to 485 in the 720-wide row and the switch begins at 510, so only 25
  // units are spare for a longer caption or a wider pill.
  engine::Label* label = Text("Label", row->transform(), {0, 0.5f}, {330, 100}, {320, 0}, caption, 56, palette::kInk, {0, 0, 0, 0});
  label->alignment = engine::Label::Alignment::MiddleLeft;
  Image* pill = Panel("Switch", row->transform(), {1, 0.5f}, {210, 104}, {-105, 0}, palette::kGreen,
                      Image::Shape::RoundedRectangle, 52, true);
  // Built at the pill's right end, 12 units in from its edge. Neither knob nor check is handed to
  // the toggle.
  Panel("Knob", pill->transform(), {1, 0.5f}, {84, 84}, {-54, 0}, palette::kWhite, Image::Shape::Circle);
  Icon("Check", pill->transform(), {0, 0.5f}, 54, {58, 0}, "check");
  auto* toggle = row->AddComponent<Kelvana::ToggleButton>();
  toggle->button = pill->gameObject()->AddComponent<engine::Button>();
  toggle->image = pill;
  toggle->grayscaleMaterial = engine::UiMaterial::Grayscale();
  return toggle;
}

engine::Button* LinkButton(engine::Transform* body, const char* name, Vector2 pos, Vector2 size, Color color, Color dark,
                           const char* caption, float fontSize) {
  return BigButton(name, body, {0.5f, 1}, size, pos, color, dark, caption, fontSize);
}
}  // namespace

void BuildSettingUI() {
  engine::GameObject* root = ScreenRoot("SettingUI");
  auto* ui = root->AddComponent<Kelvana::SettingUI>();
  root->AddComponent<Kelvana::PopupPoppingAnimation>();
  ui->animation = root->GetComponent<Kelvana::PopupPoppingAnimation>();

  const PopupCard card = MakeCard(root->transform(), {860, 1160}, "SETTINGS", palette::kBlue, palette::kBlueDark);
  ui->closeButton = card.close;
  // Rows are 150 tall and 170 apart, which leaves 20 between them; one more row would need the
  // divider and the buttons below it moved down.
  ui->sfxToggle = SwitchRow(card.body, "Sound", -230, "sound", "Sound", palette::kOrange);
  ui->musicToggle = SwitchRow(card.body, "Music", -400, "music", "Music", palette::kPink);
  ui->vibrateToggle = SwitchRow(card.body, "Vibration", -570, "vibration", "Vibration", palette::kBlue);
  Panel("Divider", card.body, {0.5f, 1}, {700, 6}, {0, -680}, {0.16f, 0.14f, 0.32f, 0.08f}, Image::Shape::RoundedRectangle, 3);
  ui->rateButton = LinkButton(card.body, "RateButton", {0, -790}, {640, 128}, palette::kGreen, palette::kGreenDark, "RATE US", 54);
  // Two 310-wide buttons centred at -165 and 165 span -320 to 320, the same 640 as the rate button
  // above, with a gap of 20.
  ui->privacyPolicyButton =
      LinkButton(card.body, "PrivacyPolicyButton", {-165, -950}, {310, 104}, palette::kBlue, palette::kBlueDark, "Privacy", 42);
  ui->termOfUseButton =
      LinkButton(card.body, "TermOfUseButton", {165, -950}, {310, 104}, palette::kBlue, palette::kBlueDark, "Terms", 42);
  ui->versionText = Text("Version", card.body, {0.5f, 0}, {400, 60}, {0, 50}, "v", 36, palette::kGrey, {0, 0, 0, 0});
  root->SetActive(true);
}

}  // namespace content::popups
