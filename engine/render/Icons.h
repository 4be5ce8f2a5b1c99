#pragma once
// The icon set: named shapes given as signed distance functions over the square [-1, 1]² (x right,
// y up; negative inside, in the same units). The atlas rasterises an icon on first use, so images
// and sprite renderers can show any of them by name, in any colour and at any size.
//
// Built in: circle, ring, square, rounded_square, star, heart, coin, play, pause, plus, minus,
// cross, check, arrow_up, arrow_down, arrow_left, arrow_right, lock, gear, bolt, home, gift,
// sound, music, vibration, hand, retry, shield, sword, video.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

using IconShape = std::function<float(Vector2)>;

class Icons {
 public:
  /// Adds or replaces an icon. Replacing one that was drawn already keeps the old picture.
  static void Register(const std::string& name, IconShape shape);
  /// The shape of an icon, or null.
  static const IconShape* Find(const std::string& name);
  static std::vector<std::string> Names();

  // Building blocks for shapes.
  static float Circle(Vector2 p, float r);
  static float Box(Vector2 p, Vector2 halfSize);
  static float RoundBox(Vector2 p, Vector2 halfSize, float r);
  static float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth);
  static float Polygon(Vector2 p, const std::vector<Vector2>& points);
  static Vector2 Rotate(Vector2 p, float degrees);
};

}  // namespace engine
