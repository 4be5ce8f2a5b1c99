#pragma once
// A UI canvas drawn over the 3D scene. A root canvas scales its reference resolution to the
// screen: scale = (W/Rw)^(1-m) * (H/Rh)^m, canvas size = screen / scale (m = 0 follows the width),
// except on a window wider than the reference shape, where it letterboxes (see CanvasScaler.h).

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.0f;
  /// Shows the whole reference rectangle in a centred column on windows wider than it, so screens
  /// laid out for portrait keep their layout. Off: the match rule alone, whatever the shape.
  bool letterboxWideScreens = true;
  /// Higher draws later (on top) and is hit first.
  int sortingOrder = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Canvases that are enabled and active in the hierarchy, in the order they became so. Kept up
  /// to date by the lifecycle, so the UI passes never search every object for canvases.
  static const std::vector<Canvas*>& ActiveCanvases();
  /// Lays out every root canvas of the run (the frame calls it before input and before drawing).
  static void SyncLayouts();
  /// The active root canvases in drawing order (sorting order; ties in activation order).
  static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);
  /// True unless another canvas lies above this one.
  bool IsRootCanvas() const;
  /// Where this canvas lies on the current screen.
  CanvasFit Fit() const;
  float ScaleFactor() const;
  /// Size in canvas units.
  Vector2 CanvasSize() const;
  /// The pixels the canvas covers: the whole screen, or its column when letterboxed.
  Rect ScreenRect() const;
  /// Screen pixel of a point given in the canvas root's local space.
  Vector2 CanvasToScreen(const Vector2& p) const;
  Vector2 ScreenToCanvas(const Vector2& screen) const;
};

}  // namespace engine
