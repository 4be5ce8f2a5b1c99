/*
 * Keeps the run's list of enabled canvases, lays out the root ones and converts between screen
 * pixels and canvas units. SyncLayouts numbers each pass, and SyncLayout compares that number with
 * the canvas's own last pass to choose between a full walk and one of shown elements. Scale, size
 * and conversions all come from Fit, which reuses its result until an input changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

void Canvas::Awake() { EventSystem::Current().InstallRaycaster("ui", std::make_unique<UIRaycaster>()); }

namespace {
// The enabled canvases of the run, and where its layout passes are.
struct ActiveCanvasList {
  std::vector<Canvas*> items;
  /// Layout passes run so far.
  uint64_t pass = 0;
  /// RectTransform::MadeInRun() at the last pass.
  uint64_t rectsMade = 0;
};
ActiveCanvasList& Canvases() { return RunLocal<ActiveCanvasList>(); }
std::vector<Canvas*>& Active() { return Canvases().items; }
}  // namespace

void Canvas::SyncLayouts() {
  ActiveCanvasList& run = Canvases();
  // Read before the walks, so rects made during them count as new at the next pass.
  const uint64_t made = RectTransform::MadeInRun();
  const bool newRects = made != run.rectsMade;
  run.rectsMade = made;
  const uint64_t pass = ++run.pass;
  for (Canvas* c : run.items)
    if (c->IsRootCanvas()) c->SyncLayout(pass, made, newRects);
}

void Canvas::SyncLayout(uint64_t pass, uint64_t rectsMade, bool everything) {
  const Vector2 size = CanvasSize();
  // A canvas last laid out in pass 7 may take the short walk in pass 8, but in pass 10 it has
  // missed two and needs the full one.
  const bool all = everything || laidOutPass_ + 1 != pass || size != laidOutSize_;
  laidOutSize_ = size;
  laidOutPass_ = pass;
  if (all) {
    RectTransform::SyncTree(transform(), RectTransform::Walk::All);
    shown_.Forget();
    return;
  }
  shown_.Sync(transform(), RectAround(size), rectsMade);
}

void Canvas::OnEnable() { Active().push_back(this); }
// Leaves the others in order, which decides ties in sortingOrder.
void Canvas::OnDisable() { std::erase(Active(), this); }
const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Active(); }

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Active())
    if (c->IsRootCanvas()) out.push_back(c);
  // Insertion sort: stable and allocation-free.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

bool Canvas::IsRootCanvas() const {
  // Asked for every canvas on every frame, up hierarchies of laid-out widgets: cached lookups.
  for (Transform* p = transform()->Parent(); p; p = p->Parent())
    if (p->gameObject()->GetComponentCached<Canvas>()) return false;
  return true;
}

CanvasFit Canvas::Fit() const {
  const FitInputs in{Screen::Size(),
                     referenceResolution,
                     matchWidthOrHeight,
                     letterboxWideScreens};
  // The flag covers the first call, when default inputs could match and return a fit never worked
  // out.
  if (!fitKnown_ || !(in == fitInputs_)) {
    fit_ = FitCanvas(in.screen, in.reference, in.match, in.letterbox);
    fitInputs_ = in;
    fitKnown_ = true;
  }
  return fit_;
}

float Canvas::ScaleFactor() const { return Fit().scale; }
Vector2 Canvas::CanvasSize() const { return Fit().size; }
// A size of 1080 by 1920 gives corners (-540, -960) and (540, 960).
Rect Canvas::RectAround(const Vector2& size) { return {-size * 0.5f, size * 0.5f}; }
Rect Canvas::LocalRect() const { return RectAround(CanvasSize()); }
Rect Canvas::ScreenRect() const { return Fit().ScreenRect(); }
Vector2 Canvas::CanvasToScreen(const Vector2& p) const { return Fit().ToScreen(p); }
Vector2 Canvas::ScreenToCanvas(const Vector2& screen) const { return Fit().FromScreen(screen); }

}  // namespace engine
