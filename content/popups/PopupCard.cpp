/*
 * Builds the shared popup shell as a small tree: shadow and card are siblings under the frame, so
 * moving or scaling the frame carries both, while the ribbon and close button hang from the card.
 * Callers add rows to the returned body and attach behaviour to the returned button.
 */
#include "content/popups/PopupCard.h"

namespace content::popups {

using namespace content::screens;
using engine::Image;

PopupCard MakeCard(engine::Transform* root, Vector2 size, const char* title, Color accent, Color accentDark) {
  // A soft drop shadow, the card, and a ribbon that overhangs the top edge.
  engine::Transform* frame = Node("Frame", root, {0.5f, 0.5f}, size)->transform();
  Panel("Shadow", frame, {0.5f, 0.5f}, size, {0, -14}, {0.05f, 0.03f, 0.15f, 0.35f}, Image::Shape::RoundedRectangle, 64);
  Image* card = Panel("Card", frame, {0.5f, 0.5f}, size, {0, 0}, palette::kCard, Image::Shape::RoundedRectangle, 64, true);
  engine::Transform* body = card->transform();
  // Centred on the card's top edge: of its 150 units of height, 75 stand above the card and 75
  // cover it, so rows must start lower than that.
  Image* ribbon = Panel("Ribbon", body, {0.5f, 1}, {size.x - 120, 150}, {0, 0}, accent, Image::Shape::RoundedRectangle, 75);
  Panel("RibbonShine", ribbon->transform(), {0.5f, 1}, {size.x - 180, 46}, {0, -34}, {1, 1, 1, 0.25f},
        Image::Shape::RoundedRectangle, 23);
  Text("Title", ribbon->transform(), {0.5f, 0.5f}, {size.x - 160, 140}, {0, -4}, title, 76, palette::kWhite, accentDark, 7);
  Image* close = Panel("CloseButton", body, {1, 1}, {124, 124}, {-18, -18}, palette::kPink, Image::Shape::Circle, 62, true);
  Panel("CloseRim", close->transform(), {0.5f, 0.5f}, {104, 104}, {0, 0}, {1, 1, 1, 0.18f}, Image::Shape::Circle);
  Icon("Cross", close->transform(), {0.5f, 0.5f}, 60, {0, 0}, "cross");
  return {frame, body, close->gameObject()->AddComponent<engine::Button>()};
}

}  // namespace content::popups
