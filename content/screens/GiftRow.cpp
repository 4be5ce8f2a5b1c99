/*
 * Builds the gift row by laying a bar first and then, for each step, a dim disc that carries two
 * hidden overlays of its own size, one for the next step and one for a completed step. Callers get
 * the circle components, which hold the overlays, and the bar's fill image to wire into their
 * screen.
 */
#include "content/screens/GiftRow.h"

#include "content/screens/ScreenWidgets.h"

namespace content::screens {

using engine::GameObject;
using engine::Image;

namespace {
constexpr int kCircles = 3;
constexpr float kSpacing = 250;
constexpr float kSize = 130;
}  // namespace

GiftRowParts GiftRow(engine::Transform* parent, float y) {
  GiftRowParts parts;
  GameObject* row = Node("GiftProgress", parent, {0.5f, 1}, {kSpacing * (kCircles - 1) + kSize, kSize}, {0, y});
  // 500 long, so it runs from the first circle's centre to the last one's.
  parts.bar = Bar("ProcessUnlockGift", row->transform(), {0.5f, 0.5f}, {kSpacing * (kCircles - 1), 40}, {0, 0}, palette::kGold);
  for (int i = 0; i < kCircles; ++i) {
    const bool last = i == kCircles - 1;
    // Centres the circles on the row: with three of them 250 apart, x is -250, 0 and 250. Dividing
    // by 2.0f keeps the half step if the count becomes even.
    const float x = (static_cast<float>(i) - (kCircles - 1) / 2.0f) * kSpacing;
    // The look it is built with: a dim disc, not reached yet.
    Image* base = Panel("Circle", row->transform(), {0.5f, 0.5f}, {kSize, kSize}, {x, 0}, {0.35f, 0.33f, 0.55f, 1},
                        Image::Shape::Circle);
    Icon("Icon", base->transform(), {0.5f, 0.5f}, kSize * 0.55f, {0, 0}, last ? "gift" : "star", {1, 1, 1, 0.4f});
    auto* circle = base->gameObject()->AddComponent<Kelvana::UnlockGiftCircle>();

    Image* next = Panel("Next", base->transform(), {0.5f, 0.5f}, {kSize, kSize}, {0, 0}, palette::kOrange, Image::Shape::Circle);
    Panel("Ring", next->transform(), {0.5f, 0.5f}, {kSize - 22, kSize - 22}, {0, 0}, {1, 0.82f, 0.45f, 1}, Image::Shape::Circle);
    Icon("Icon", next->transform(), {0.5f, 0.5f}, kSize * 0.58f, {0, 0}, last ? "gift" : "star");
    next->gameObject()->SetActive(false);

    Image* done = Panel("Complete", base->transform(), {0.5f, 0.5f}, {kSize, kSize}, {0, 0}, palette::kGreen, Image::Shape::Circle);
    Icon("Check", done->transform(), {0.5f, 0.5f}, kSize * 0.6f, {0, 0}, "check");
    done->gameObject()->SetActive(false);

    circle->nextStage = next->gameObject();
    circle->Complete = done->gameObject();
    // Added left to right, so the gift is at the last index.
    parts.circles.emplace_back(circle);
  }
  return parts;
}

}  // namespace content::screens
