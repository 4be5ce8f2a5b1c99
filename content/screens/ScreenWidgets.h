#pragma once
// The building blocks of the screens' widget trees, in the game's look: big rounded buttons with a
// shine, coin pills, outlined numbers on deep violet panels. Positions and sizes are in reference
// pixels of the 1080x1920 portrait canvas.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace content::screens {

using engine::Color;
using engine::Vector2;

namespace palette {
inline constexpr Color kInk{0.16f, 0.14f, 0.32f, 1};
inline constexpr Color kPanel{0.12f, 0.10f, 0.28f, 0.55f};
inline constexpr Color kCard{1, 1, 1, 0.96f};
inline constexpr Color kGreen{0.28f, 0.82f, 0.40f, 1};
inline constexpr Color kGreenDark{0.08f, 0.42f, 0.18f, 1};
inline constexpr Color kOrange{1.0f, 0.6f, 0.2f, 1};
inline constexpr Color kOrangeDark{0.62f, 0.30f, 0.05f, 1};
inline constexpr Color kPink{0.95f, 0.38f, 0.55f, 1};
inline constexpr Color kBlue{0.30f, 0.62f, 1.00f, 1};
inline constexpr Color kBlueDark{0.10f, 0.25f, 0.60f, 1};
inline constexpr Color kGold{1.0f, 0.78f, 0.15f, 1};
inline constexpr Color kCoinFace{1.0f, 0.95f, 0.6f, 1};
inline constexpr Color kGrey{0.6f, 0.6f, 0.68f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
}  // namespace palette

/// The root of a screen: stretched over its parent (the scene manager's canvas), with a canvas of
/// its own so the screen also draws when opened alone. Built inactive: wire it, then activate.
engine::GameObject* ScreenRoot(const char* name);

/// An empty UI node placed at `anchor` of its parent.
engine::GameObject* Node(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos = {0, 0});

/// A shape. Decorations are no pointer targets; give `target` true for the ones that take presses.
engine::Image* Panel(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color color,
                     engine::Image::Shape shape = engine::Image::Shape::RoundedRectangle, float radius = 24,
                     bool target = false);

/// An icon of the engine's set, tinted.
engine::Image* Icon(const char* name, engine::Transform* parent, Vector2 anchor, float size, Vector2 pos, const char* icon,
                    Color color = palette::kWhite);

/// Text with an outline in `outline` (none when its alpha is 0).
engine::Label* Text(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                    const std::string& text, float fontSize, Color color = palette::kWhite,
                    Color outline = palette::kInk, float outlineWidth = 5);

/// A big rounded button with a shine along its top and a caption.
engine::Button* BigButton(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                          Color color, Color dark, const std::string& caption, float fontSize);

/// A coin in a gold disc.
engine::GameObject* Coin(const char* name, engine::Transform* parent, Vector2 anchor, float size, Vector2 pos);

/// A filled bar on a dark track: returns the fill image.
engine::Image* Bar(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color fill);

}  // namespace content::screens
