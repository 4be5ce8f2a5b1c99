#pragma once
// A UI canvas drawn over the 3D scene. A root canvas scales its reference resolution to the
// screen: scale = (W/Rw)^(1-m) * (H/Rh)^m, canvas size = screen / scale (m = 0 follows the width),
// except on a window wider than the reference shape, where it letterboxes (see CanvasScaler.h).
// A disabled canvas draws nothing and takes no pointer input while its object stays active.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ShownLayout.h"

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
  /// Lays out every root canvas of the run: the frame calls it before input and before drawing,
  /// the UI raycaster before it hit-tests. Walks what is shown; everything after a rect
  /// transform was made, and a canvas that changed size or missed the last layout.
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
  /// What a root canvas covers, in its own space: the screen in canvas units, centred on its origin.
  Rect LocalRect() const;
  /// The pixels the canvas covers: the whole screen, or its column when letterboxed.
  Rect ScreenRect() const;
  /// Width in screen pixels of what the canvas covers.
  float PixelWidth() const { return ScreenRect().Size().x; }
  /// Screen pixel of a point given in the canvas root's local space.
  Vector2 CanvasToScreen(const Vector2& p) const;
  Vector2 ScreenToCanvas(const Vector2& screen) const;

 private:
  /// Lays out this root canvas in layout pass `pass`, with RectTransform::MadeInRun() at
  /// `rectsMade`; `everything` walks hidden elements too.
  void SyncLayout(uint64_t pass, uint64_t rectsMade, bool everything);
  /// What LocalRect gives for a canvas of `size` (the layout has the size at hand).
  static Rect RectAround(const Vector2& size);

  // The canvas size and the pass of this canvas's last layout: a change of size, or a pass
  // missed (disabled, nested under another canvas), makes the next layout walk everything.
  Vector2 laidOutSize_{0, 0};
  uint64_t laidOutPass_ = 0;
  ShownLayout shown_;

  // The last fit and what it was worked out from (asked for by every layout pass and for every
  // element a press is tested against); any input that differs works it out again.
  struct FitInputs {
    Vector2 screen{0, 0};
    Vector2 reference{0, 0};
    float match = 0;
    bool letterbox = false;
    bool operator==(const FitInputs&) const = default;
  };
  mutable FitInputs fitInputs_;
  mutable CanvasFit fit_;
  mutable bool fitKnown_ = false;
};

}  // namespace engine
