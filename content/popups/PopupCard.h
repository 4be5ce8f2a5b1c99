#pragma once
// The frame every popup shares: a white card with a coloured title ribbon across its top and a
// round close button on its top-right corner, in the screens' palette.

#include "content/screens/ScreenWidgets.h"

namespace content::popups {

struct PopupCard {
  engine::Transform* frame;  // the card with its shadow: what an animation moves
  engine::Transform* body;  // the card; rows go inside it
  engine::Button* close;
};

/// A card of `size` in the middle of `root`, titled `title` on a ribbon of `accent`.
PopupCard MakeCard(engine::Transform* root, engine::Vector2 size, const char* title, engine::Color accent,
                   engine::Color accentDark);

}  // namespace content::popups
