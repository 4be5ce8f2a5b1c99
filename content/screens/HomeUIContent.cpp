/*
 * Builds the home screen in three groups under one inactive root and stores their controls in the
 * HomeUI component. Level progress sits at the top, the upgrade panel fills the lower part, and
 * the finish shop shares that lower area but starts hidden. Upgrade cards come from a helper that
 * returns plain pointers, which are then copied into HomeUI's references. The root is activated
 * only after this wiring, so the component does not wake with empty references.
 */
#include "content/screens/ScreenWidgets.h"
#include "content/screens/ScreensContent.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/level/DataConfigSO.h"
#include "game/screens/HomeUI.h"

namespace content::screens {

using engine::GameObject;
using engine::Image;
using engine::Label;

namespace {

// Carries one card's controls from Card to WireInto and owns nothing. Card fills it by position,
// so the member order must match the list it returns.
struct UpgradeCard {
  engine::Button* button;
  Label* price;
  Label* levelOld;
  Label* levelNew;
  GameObject* arrow;
  GameObject* ads;

  // The arguments follow the member order. Three are labels and two are objects, so swapping the
  // old and new level, or the arrow and the video badge, still compiles and wires the wrong
  // control.
  void WireInto(engine::Ref<engine::Button>& b, engine::Ref<Label>& p, engine::Ref<Label>& o, engine::Ref<Label>& n,
                engine::Ref<GameObject>& a, engine::Ref<GameObject>& v) const {
    b = button;
    p = price;
    o = levelOld;
    n = levelNew;
    a = arrow;
    v = ads;
  }
};

// An upgrade card: its icon, title, "Lv 3 > 4", and a price pill whose coin gives way to a video
// badge when the player cannot pay.
UpgradeCard Card(const char* name, engine::Transform* parent, float x, const char* icon, const char* title, Color accent) {
  Image* face = Panel(name, parent, {0.5f, 0}, {420, 360}, {x, 250}, palette::kCard, Image::Shape::RoundedRectangle, 44, true);
  engine::Transform* t = face->transform();
  Panel("IconBack", t, {0.5f, 1}, {120, 120}, {0, -72}, accent, Image::Shape::Circle);
  Icon("Icon", t, {0.5f, 1}, 76, {0, -72}, icon);
  Text("Title", t, {0.5f, 0.5f}, {400, 56}, {0, 28}, title, 44, palette::kInk, {0, 0, 0, 0});

  Label* lv = Text("Lv", t, {0.5f, 0.5f}, {80, 52}, {-105, -28}, "Lv", 38, palette::kGrey, {0, 0, 0, 0});
  lv->alignment = Label::Alignment::MiddleRight;
  Label* levelOld = Text("LevelOld", t, {0.5f, 0.5f}, {90, 52}, {-30, -28}, "1", 42, accent, {0, 0, 0, 0});
  Icon("LevelArrow", t, {0.5f, 0.5f}, 34, {30, -28}, "arrow_right", palette::kInk);
  Label* levelNew = Text("LevelNew", t, {0.5f, 0.5f}, {90, 52}, {90, -28}, "2", 42, accent, {0, 0, 0, 0});

  Image* pill = Panel("Price", t, {0.5f, 0}, {320, 86}, {0, 58}, palette::kGreen, Image::Shape::RoundedRectangle, 43);
  Coin("Coin", pill->transform(), {0, 0.5f}, 66, {50, 0});
  // At 74 across and centred where the 66-wide coin is, the badge covers the coin completely, so
  // showing or hiding the badge is enough to change between the two.
  Image* ads = Panel("Ads", pill->transform(), {0, 0.5f}, {74, 74}, {50, 0}, palette::kOrange, Image::Shape::Circle);
  Icon("Video", ads->transform(), {0.5f, 0.5f}, 48, {0, 0}, "video");
  Label* price = Text("PriceText", pill->transform(), {0.5f, 0.5f}, {210, 86}, {30, 0}, "0", 50, palette::kWhite,
                      palette::kGreenDark, 4);

  // Centred 34 units in from the corner with a radius of 39, so it overhangs the card by 5 on both
  // sides.
  Image* arrowBack = Panel("UpgradeArrow", t, {1, 1}, {78, 78}, {-34, -34}, palette::kGreen, Image::Shape::Circle);
  Icon("Arrow", arrowBack->transform(), {0.5f, 0.5f}, 50, {0, 2}, "arrow_up");

  return {face->gameObject()->AddComponent<engine::Button>(), price, levelOld, levelNew, arrowBack->gameObject(),
          ads->gameObject()};
}

}  // namespace

void BuildHomeUI() {
  GameObject* root = ScreenRoot("HomeUI");
  auto* ui = root->AddComponent<Kelvana::HomeUI>();
  ui->dataConfigSO = DataConfigSO::Load();
  engine::Transform* r = root->transform();

  // The level's progress under the top bar: this level, the bar, the next level.
  GameObject* progress = Node("LevelProgress", r, {0.5f, 1}, {700, 120}, {0, -250});
  ui->levelProgress = progress;
  // The bar ends 250 from the middle and the badges begin at 235, so each badge covers 15 units of
  // the bar's end.
  ui->processBar = Bar("ProcessBar", progress->transform(), {0.5f, 0.5f}, {500, 44}, {0, 0}, palette::kGreen);
  Image* oldBadge = Panel("LevelOld", progress->transform(), {0.5f, 0.5f}, {110, 110}, {-290, 0}, palette::kOrange,
                          Image::Shape::Circle);
  ui->LvTxtOld = Text("Text", oldBadge->transform(), {0.5f, 0.5f}, {110, 110}, {0, 0}, "1", 54, palette::kWhite,
                      palette::kOrangeDark, 5);
  Image* newBadge = Panel("LevelNew", progress->transform(), {0.5f, 0.5f}, {110, 110}, {290, 0}, palette::kPanel,
                          Image::Shape::Circle);
  ui->lvTxtNew = Text("Text", newBadge->transform(), {0.5f, 0.5f}, {110, 110}, {0, 0}, "2", 54);

  // The upgrade panel along the bottom, with the start hint above it.
  GameObject* panel = GameObject::Create("UpdateUI", r);
  // The hint, hand, level button and both cards are children of this full-screen node, so
  // switching it off hides them together without touching the level progress or the shop.
  panel->AddComponent<engine::RectTransform>()->Stretch();
  ui->UpdateUIGO = panel;
  engine::Transform* p = panel->transform();

  Text("StartHint", p, {0.5f, 0}, {900, 90}, {0, 900}, "HOLD & DRAG TO PLAY", 64, palette::kWhite, palette::kInk, 6);
  GameObject* track = Node("HandTrack", p, {0.5f, 0}, {10, 10}, {0, 790});
  Panel("Swipe", track->transform(), {0.5f, 0.5f}, {520, 22}, {0, 28}, {1, 1, 1, 0.45f}, Image::Shape::RoundedRectangle, 11);
  Image* hand = Icon("Hand", track->transform(), {0.5f, 0.5f}, 150, {0, -36}, "hand");
  // The moving part is the icon, not the track: its local x of 0 is the middle of the 520-wide
  // swipe strip, which stays in place.
  ui->hand = hand->gameObject();

  // The leading spaces push the caption to the right, clear of the video badge that covers 24 to
  // 120 from the left edge.
  ui->x2Bigger = BigButton("X2Bigger", p, {0.5f, 0}, {520, 130}, {0, 640}, palette::kBlue, palette::kBlueDark, "   x2 LEVEL", 62);
  Image* video = Panel("Ads", ui->x2Bigger->transform(), {0, 0.5f}, {96, 96}, {72, 0}, palette::kOrange, Image::Shape::Circle);
  Icon("Video", video->transform(), {0.5f, 0.5f}, 60, {0, 0}, "video");

  Card("FireRate", p, -225, "bolt", "FIRE RATE", palette::kOrange)
      .WireInto(ui->fireRateBtt, ui->fireRatePriceTxt, ui->fireRateLvTxtOld, ui->fireRateLvTxtNew, ui->updateArrowFireRate,
                ui->adsFirerate);
  Card("Damage", p, 225, "sword", "DAMAGE", palette::kPink)
      .WireInto(ui->DmgBtt, ui->DmgPriceTxt, ui->DmgLvTxtOld, ui->DmgLvTxtNew, ui->updateArrowDmg, ui->adsDmg);

  // The finish shop, over the board: a shooter or a melee unit for a free slot, paid in coins or
  // by a video, and the button that starts the fight. The screen shows it once the squad stands
  // on the board; it sits outside the upgrade panel, which the run hides.
  auto shopButton = [r](const char* name, float x, Color color, Color dark, const char* caption, engine::Ref<Label>* price) {
    engine::Button* b = BigButton(name, r, {0.5f, 0}, {400, 150}, {x, 300}, color, dark, caption, 46);
    // Hangs under the button: the box lies from 6 to 62 units below its bottom edge. The video
    // variants pass null and get no price label.
    if (price) *price = Text("Price", b->transform(), {0.5f, 0}, {380, 56}, {0, -34}, "0", 44, palette::kWhite, dark, 4);
    return b;
  };
  ui->BuyShot = shopButton("BuyShot", -220, palette::kBlue, palette::kBlueDark, "SHOOTER", &ui->BuyShotText);
  // Same position and size as the coin version, so the two overlap and one of the pair has to be
  // hidden whenever the other is shown. The melee pair works the same way.
  ui->BuyShotAds = shopButton("BuyShotAds", -220, palette::kOrange, palette::kOrangeDark, "SHOOTER (AD)", nullptr);
  ui->BuyMelee = shopButton("BuyMelee", 220, palette::kBlue, palette::kBlueDark, "MELEE", &ui->BuyMeleeText);
  ui->BuyMeleeAds = shopButton("BuyMeleeAds", 220, palette::kOrange, palette::kOrangeDark, "MELEE (AD)", nullptr);
  ui->startFight = BigButton("StartFight", r, {0.5f, 0}, {560, 150}, {0, 520}, palette::kGreen, palette::kGreenDark, "FIGHT!", 70);
  // Switched off one by one, so activating the root does not reveal them and HomeUI can pick the
  // coin or video version for each unit separately. The fight button would also overlap the level
  // button, which reaches down to 575 while this one reaches up to 595.
  for (engine::Button* b : {ui->BuyShot.Get(), ui->BuyShotAds.Get(), ui->BuyMelee.Get(), ui->BuyMeleeAds.Get(), ui->startFight.Get()})
    b->gameObject()->SetActive(false);

  root->SetActive(true);
}

}  // namespace content::screens
