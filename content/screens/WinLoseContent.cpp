/*
 * Builds the win and lose screens from shared pieces: a backdrop, a title ribbon and the gift
 * progress row. The win screen adds a reward card with the multiplier strip and, on top of it all,
 * a hidden chest overlay; the lose screen adds a badge, a hint and a retry button. Both start from
 * an inactive root, give their component the controls it drives, and activate the root last.
 * Creation order matters, because later siblings lie over earlier ones and the chest's parts are
 * found by child index.
 */
#include <array>

#include "content/screens/GiftRow.h"
#include "content/screens/ScreenWidgets.h"
#include "content/screens/ScreensContent.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/LoseUI.h"
#include "game/screens/WinUI.h"

namespace content::screens {

using engine::GameObject;
using engine::Image;
using engine::Label;

namespace {

constexpr Color kDim{0.06f, 0.05f, 0.16f, 0.62f};

// A full-screen dim that also keeps presses off the game below.
void Backdrop(engine::Transform* parent) {
  Image* dim = Panel("Backdrop", parent, {0.5f, 0.5f}, {0, 0}, {0, 0}, kDim, Image::Shape::Rectangle, 0, true);
  // Replaces the zero-size placement above, so the dim fills its parent; it covers the screen only
  // when that parent does.
  dim->rectTransform()->Stretch();
}

// A ribbon with a title and three stars over it.
void Title(engine::Transform* parent, const char* text, Color color, Color dark, bool stars) {
  Image* ribbon = Panel("Ribbon", parent, {0.5f, 1}, {860, 150}, {0, -380}, color, Image::Shape::RoundedRectangle, 75);
  Panel("Shine", ribbon->transform(), {0.5f, 1}, {800, 50}, {0, -36}, {1, 1, 1, 0.22f}, Image::Shape::RoundedRectangle, 25);
  Text("Title", ribbon->transform(), {0.5f, 0.5f}, {840, 150}, {0, 0}, text, 84, palette::kWhite, dark, 7);
  if (!stars) return;
  constexpr std::array<float, 3> kX{-170, 0, 170};
  // The middle star is larger and higher, which forms an arc. Measured from the ribbon's top edge,
  // its lower end is at 100 - 85 = 15 and the others' at 70 - 65 = 5, so none of them touches the
  // ribbon.
  for (size_t i = 0; i < kX.size(); ++i)
    Icon("Star", ribbon->transform(), {0.5f, 1}, i == 1 ? 170.0f : 130.0f, {kX[i], i == 1 ? 100.0f : 70.0f}, "star", palette::kGold);
}

// The multiplier strip: x1, x2, x3, x2, x1, with zone widths matching the sweep's thresholds
// (x3 within 60 of the middle, x2 within 150) and an arrow that rides over it.
GameObject* MultiplierStrip(engine::Transform* parent) {
  GameObject* strip = Node("Multiplier", parent, {0.5f, 0.5f}, {480, 100}, {0, 90});
  struct Zone {
    float from, to;
    const char* text;
    Color color;
  };
  // Offsets from the strip's middle. Each zone starts where the one before it ends, so the five
  // cover -240 to 240 without a gap. A change here must go together with the sweep's thresholds,
  // or the arrow would point at one factor while another is paid.
  constexpr std::array<Zone, 5> kZones{{{-240, -150, "x1", {0.55f, 0.55f, 0.70f, 1}},
                                        {-150, -60, "x2", {0.30f, 0.62f, 1.00f, 1}},
                                        {-60, 60, "x3", {1.0f, 0.6f, 0.2f, 1}},
                                        {60, 150, "x2", {0.30f, 0.62f, 1.00f, 1}},
                                        {150, 240, "x1", {0.55f, 0.55f, 0.70f, 1}}}};
  Panel("Frame", strip->transform(), {0.5f, 0.5f}, {500, 104}, {0, 0}, palette::kWhite, Image::Shape::RoundedRectangle, 26);
  for (const Zone& z : kZones) {
    // Drawn 4 narrower than the zone, which leaves 2 units free on either side: the zone from -150
    // to -60 becomes a cell 86 wide centred at -105.
    Image* cell = Panel("Zone", strip->transform(), {0.5f, 0.5f}, {z.to - z.from - 4, 88}, {(z.from + z.to) / 2, 0}, z.color,
                        Image::Shape::RoundedRectangle, 18);
    Text("Text", cell->transform(), {0.5f, 0.5f}, {90, 88}, {0, 0}, z.text, 46, palette::kWhite, palette::kInk, 4);
  }
  // A child of the strip, so its local x is on the same scale as the zones: at 0 it is over x3, at
  // 100 over the right-hand x2. It starts in the middle.
  GameObject* arrow = Node("Arrow", strip->transform(), {0.5f, 0.5f}, {70, 70}, {0, 80});
  Icon("Icon", arrow->transform(), {0.5f, 0.5f}, 70, {0, 0}, "arrow_down", palette::kWhite);
  return arrow;
}

// The chest: child 0 spins behind, child 1 is the closed chest, child 2 the open one, whose child 1
// (the coins) rises out of it; the collect button comes last.
GameObject* GiftChest(engine::Transform* parent, Kelvana::WinUI* ui) {
  // Being a pointer target over the full screen, it keeps presses from reaching the claim and
  // decline buttons beneath it while the chest is shown.
  Image* group = Panel("Gift", parent, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.04f, 0.03f, 0.12f, 0.75f}, Image::Shape::Rectangle, 0, true);
  group->rectTransform()->Stretch();
  engine::Transform* g = group->transform();
  Icon("Rays", g, {0.5f, 0.5f}, 760, {0, 80}, "gear", {1.0f, 0.85f, 0.3f, 0.35f});
  Icon("Closed", g, {0.5f, 0.5f}, 360, {0, 80}, "gift", palette::kPink);
  // Same place and size as the closed chest, so changing from one to the other does not make it
  // jump. Anything new in the overlay has to come after this node to keep the indices 0 to 2.
  GameObject* open = Node("Open", g, {0.5f, 0.5f}, {360, 360}, {0, 80});
  Icon("Chest", open->transform(), {0.5f, 0.5f}, 360, {0, 0}, "gift", palette::kGold);
  GameObject* coins = Node("Coins", open->transform(), {0.5f, 0.5f}, {320, 110}, {0, 40});
  Coin("Coin", coins->transform(), {0.5f, 0.5f}, 100, {-100, 0});
  Text("Amount", coins->transform(), {0.5f, 0.5f}, {220, 110}, {60, 0}, "+3000", 72, palette::kGold, palette::kInk, 6);
  open->SetActive(false);
  Text("GiftTitle", g, {0.5f, 0.5f}, {900, 120}, {0, 480}, "GIFT UNLOCKED!", 90, palette::kGold, palette::kInk, 7);
  engine::Button* collect = BigButton("Collect", g, {0.5f, 0.5f}, {460, 140}, {0, -400}, palette::kGreen, palette::kGreenDark,
                                      "COLLECT", 70);
  // The listener keeps a Ref instead of the raw pointer and tests it on each press, so a press
  // does nothing once it no longer refers to a screen.
  engine::Ref<Kelvana::WinUI> self = ui;
  collect->onClick.AddListener([self] {
    if (self) self->CloseGift();
  });
  // Hidden twice: activating the object is not enough, since its scale must also grow from zero
  // before anything can be seen.
  group->transform()->SetLocalScale({0, 0, 0});
  group->gameObject()->SetActive(false);
  return group->gameObject();
}

}  // namespace

void BuildWinUI() {
  GameObject* root = ScreenRoot("WinUI");
  auto* ui = root->AddComponent<Kelvana::WinUI>();
  engine::Transform* r = root->transform();
  Backdrop(r);
  Title(r, "LEVEL COMPLETE!", palette::kGreen, palette::kGreenDark, true);

  // The same offset as on the lose screen, so the row stands at the same height whichever way a
  // level ends.
  GiftRowParts row = GiftRow(r, -600);
  ui->listUnlockGiftCircles = row.circles;
  ui->processUnlockGift = row.bar;

  Image* card = Panel("Reward", r, {0.5f, 0.5f}, {820, 640}, {0, -80}, palette::kCard, Image::Shape::RoundedRectangle, 56);
  engine::Transform* c = card->transform();
  Text("RewardTitle", c, {0.5f, 1}, {760, 80}, {0, -60}, "REWARD", 58, palette::kInk, {0, 0, 0, 0});
  ui->arrowXMoney = MultiplierStrip(c);
  Image* amount = Panel("Amount", c, {0.5f, 0.5f}, {440, 110}, {0, -40}, palette::kPanel, Image::Shape::RoundedRectangle, 55);
  Coin("Coin", amount->transform(), {0, 0.5f}, 90, {58, 0});
  ui->moneyAds = Text("MoneyAds", amount->transform(), {0.5f, 0.5f}, {300, 110}, {40, 0}, "0", 72, palette::kWhite, palette::kInk, 6);

  // As the spaces make room on the left, the caption stays clear of the video badge, which covers
  // 34 to 138 of the button's 540.
  ui->watchAdButton = BigButton("WatchAd", c, {0.5f, 0}, {540, 150}, {0, 110}, palette::kOrange, palette::kOrangeDark, "    CLAIM", 72);
  Image* video = Panel("Ads", ui->watchAdButton->transform(), {0, 0.5f}, {104, 104}, {86, 0}, {1, 1, 1, 0.3f}, Image::Shape::Circle);
  Icon("Video", video->transform(), {0.5f, 0.5f}, 66, {0, 0}, "video");

  // Fully transparent yet a pointer target: it gives the plain text a press area of 420x90 without
  // drawing a button face.
  Image* noThanks = Panel("NoThanks", r, {0.5f, 0.5f}, {420, 90}, {0, -480}, {0, 0, 0, 0}, Image::Shape::RoundedRectangle, 45, true);
  Text("Text", noThanks->transform(), {0.5f, 0.5f}, {420, 90}, {0, 0}, "No, thanks", 54, {1, 1, 1, 0.85f}, palette::kInk, 4);
  ui->noThanksButton = noThanks->gameObject()->AddComponent<engine::Button>();

  // Built last among the root's children, so the overlay lies above the card and its buttons.
  ui->gift = GiftChest(r, ui);
  root->SetActive(true);
}

// Takes no stars, multiplier or chest. Two nodes are named "Retry": the icon inside the badge is
// decoration and takes no presses, while the button at the bottom is the one handed to the
// component.
void BuildLoseUI() {
  GameObject* root = ScreenRoot("LoseUI");
  auto* ui = root->AddComponent<Kelvana::LoseUI>();
  engine::Transform* r = root->transform();
  Backdrop(r);
  Title(r, "LEVEL FAILED", palette::kPink, {0.55f, 0.08f, 0.22f, 1}, false);

  GiftRowParts row = GiftRow(r, -600);
  ui->listUnlockGiftCircles = row.circles;
  ui->processUnlockGift = row.bar;

  Image* badge = Panel("Badge", r, {0.5f, 0.5f}, {360, 360}, {0, -20}, palette::kPanel, Image::Shape::Circle);
  Panel("Ring", badge->transform(), {0.5f, 0.5f}, {300, 300}, {0, 0}, palette::kWhite, Image::Shape::Circle);
  Icon("Retry", badge->transform(), {0.5f, 0.5f}, 190, {0, 0}, "retry", palette::kPink);
  Text("Hint", r, {0.5f, 0.5f}, {900, 90}, {0, -290}, "So close! Try again", 60, palette::kWhite, palette::kInk, 5);

  ui->retryButton = BigButton("Retry", r, {0.5f, 0.5f}, {560, 160}, {0, -480}, palette::kGreen, palette::kGreenDark, "RETRY", 78);
  root->SetActive(true);
}

}  // namespace content::screens
