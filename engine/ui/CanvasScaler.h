#pragma once
// How a root canvas's reference resolution maps onto the window.
//
// The match rule scales by (W/Rw)^(1-m) * (H/Rh)^m and makes the canvas screen / scale, so a
// portrait layout follows the width, the height or a blend of both on phones of other shapes.
// On a window wider than the reference shape that rule gives a canvas shorter than the layout
// was drawn for, and edge-anchored screens slide over one another. Such a window instead shows
// the reference rectangle whole: scale = min(W/Rw, H/Rh), the canvas keeps the reference size,
// and it sits in a centred column with empty bars beside it (the 3D view still fills the window).

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct CanvasFit {
  /// Screen pixels per canvas unit.
  float scale = 1;
  /// Canvas size in canvas units.
  Vector2 size{0, 0};
  /// Screen pixel of the canvas's lower-left corner (non-zero only when letterboxed).
  Vector2 origin{0, 0};
  /// The canvas is a column narrower than the screen: nothing of it shows or is hit beside it.
  bool letterboxed = false;

  /// The part of the screen the canvas covers, in pixels.
  Rect ScreenRect() const { return {origin, origin + size * scale}; }
  /// Screen pixel of a point given from the canvas's centre.
  Vector2 ToScreen(const Vector2& p) const { return origin + (p + size * 0.5f) * scale; }
  Vector2 FromScreen(const Vector2& screen) const { return (screen - origin) / scale - size * 0.5f; }
};

/// The match rule alone: (W/Rw)^(1-m) * (H/Rh)^m, with m clamped to [0, 1].
float MatchScale(const Vector2& screen, const Vector2& reference, float match);

/// Where a canvas of `reference` lies on `screen`. With `letterbox`, a screen wider than the
/// reference shape gets the centred reference-shaped column; otherwise the match rule applies.
/// A screen with no area (a minimised window) or an unusable reference keeps the reference size
/// at scale 1, so layouts are not pushed around by a passing zero.
CanvasFit FitCanvas(const Vector2& screen, const Vector2& reference, float match, bool letterbox);

}  // namespace engine
