#pragma once
// Drawable UI elements: images (colour with alpha, shapes, icons, fill) and text labels.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMaterial.h"

namespace engine {

class Canvas;

/// Whether a screen point lies inside `rt`'s rectangle, drawn on root canvas `canvas` (outside
/// a letterboxed canvas's column nothing does).
bool RectContainsScreenPoint(const Canvas* canvas, const RectTransform* rt, const Vector2& screen);
/// The same for the rect `rect` (its GetRect, already worked out) of the element at `t`.
bool RectContainsScreenPoint(const Canvas* canvas, const Transform* t, const Rect& rect, const Vector2& screen);
/// The nearest canvas at or above `t` that has no canvas above it, or null.
Canvas* RootCanvasOf(const Transform* t);

/// Colour as red, green, blue, alpha in 0..1.
using Color = glm::vec4;

class Graphic : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  /// Whether pointer events stop here (images yes, labels no, as usual).
  bool raycastTarget = true;

  void Awake() override;
  RectTransform* rectTransform() const;
  /// The root canvas this element draws on, or null.
  Canvas* RootCanvas() const;
  /// Corners of the rect on screen (lower-left, upper-left, upper-right, lower-right).
  bool ScreenCorners(Vector2 out[4]) const;
  /// Whether a screen point lies inside the element's rect.
  bool ContainsScreenPoint(const Vector2& screen) const;
  /// Matrix from the element's local space to the root canvas's local space.
  Matrix4 LocalToCanvas() const;
};

class Image : public Graphic {
 public:
  enum class Shape { Rectangle, RoundedRectangle, Circle };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class Type { Simple, Filled };

  Shape shape = Shape::Rectangle;
  /// Corner radius of rounded rectangles, in canvas units.
  float cornerRadius = 24.0f;
  /// Name of an icon drawn inside the rect (empty for a plain shape).
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0..1, only for Type::Filled.
  float fillAmount = 1.0f;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// How the image is drawn over its colour; none draws it as it is.
  UiMaterialPtr material;
  /// The colour the renderer draws: `c` through the material (grey for the grayscale one).
  Color Shade(const Color& c) const;
};

class Label : public Graphic {
 public:
  enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  Label() { raycastTarget = false; }
  std::string text;
  float fontSize = 48.0f;
  Alignment alignment = Alignment::MiddleCenter;
  bool bold = true;
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0.0f;
  /// Breaks lines at spaces to fit the rect's width.
  bool wordWrap = true;
};

}  // namespace engine
