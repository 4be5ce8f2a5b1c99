/*
 * Maps a reference resolution onto a window. FitCanvas settles unusable sizes first, so its
 * divisions by the reference never meet a zero, then chooses between the centred column and the
 * blend from MatchScale.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Positive(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.y > 0; }
}  // namespace

float MatchScale(const Vector2& screen, const Vector2& reference, float match) {
  const float m = std::clamp(std::isfinite(match) ? match : 0.0f, 0.0f, 1.0f);
  return std::pow(screen.x / reference.x, 1 - m) * std::pow(screen.y / reference.y, m);
}

CanvasFit FitCanvas(const Vector2& screen, const Vector2& reference, float match, bool letterbox) {
  CanvasFit fit;
  // Without a usable reference the canvas takes the screen's own size at scale 1, or no size when
  // both are unusable.
  if (!Positive(reference)) {
    fit.size = Positive(screen) ? screen : Vector2(0, 0);
    return fit;
  }
  if (!Positive(screen)) {
    fit.size = reference;
    return fit;
  }
  // Compared by cross products so the reference shape itself takes the match rule exactly.
  if (letterbox && screen.x * reference.y > screen.y * reference.x) {
    // A 1920x1080 screen with a 1080x1920 reference gets scale 0.5625, a column 607.5 pixels wide
    // and origin x 656.25.
    fit.scale = screen.y / reference.y;
    fit.size = reference;
    fit.origin = {(screen.x - reference.x * fit.scale) * 0.5f, 0};
    fit.letterboxed = true;
    return fit;
  }
  fit.scale = MatchScale(screen, reference, match);
  fit.size = screen / fit.scale;
  return fit;
}

}  // namespace engine
