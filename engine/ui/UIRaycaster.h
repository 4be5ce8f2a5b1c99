#pragma once
// Finds the UI elements under a screen point: canvases by sorting order (highest first), within a
// canvas the element drawn last first (depth-first sibling order).

#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Graphic;

class UIRaycaster : public Raycaster {
 public:
  void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) override;
  int Priority() const override { return 0; }
  /// Active root canvases in drawing order (lowest sorting order first; ties in creation order).
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  /// Active graphics of a canvas in drawing order.
  static void CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out);

  /// A graphic met on the walk down a canvas, with its rect (its GetRect, worked out on the way
  /// from its parent's, so no element climbs to the canvas again).
  struct Candidate {
    Graphic* graphic;
    Rect rect;
  };
  /// Active graphics of a root canvas in drawing order, with their rects.
  static void CollectCandidates(Canvas* canvas, std::vector<Candidate>& out);

 private:
  // Kept between presses: a drag on the touch panel raycasts on every press and release.
  std::vector<Canvas*> canvases_;
  std::vector<Candidate> candidates_;
  static constexpr size_t kCandidatesReserved = 512;
};

}  // namespace engine
