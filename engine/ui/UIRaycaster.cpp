#include "engine/ui/UIRaycaster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {
// Depth first in sibling order, as the canvas is drawn. Each element's rect comes from the one its
// parent offers: the screen for the root canvas, an empty one below an object that is not laid
// out (the 3D world below a scene's canvas), as GetRect has it.
void Collect(Transform* t, const Rect& offered, bool root, std::vector<UIRaycaster::Candidate>& out) {
  GameObject* go = t->gameObject();
  if (!go->ActiveInHierarchy() || go->IsDestroying()) return;
  const RectTransform* rt = go->GetComponentCached<RectTransform>();
  const Rect rect = !rt ? Rect{} : root ? offered : rt->NestedRectIn(offered);
  // Most objects on the way hold no graphic (containers, the 3D world): the cached lookup says so
  // without a cast per component. A graphic with no rect is never hit.
  if (rt && go->GetComponentCached<Graphic>())
    for (const auto& c : go->Components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) out.push_back({g, rect});
  for (Transform* child : t->Children()) Collect(child, rect, false, out);
}
}  // namespace

std::vector<Canvas*> UIRaycaster::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> canvases;
  Canvas::RootCanvasesInDrawOrder(canvases);
  return canvases;
}

void UIRaycaster::CollectCandidates(Canvas* canvas, std::vector<Candidate>& out) {
  Collect(canvas->transform(), canvas->LocalRect(), true, out);
}

void UIRaycaster::CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out) {
  std::vector<Candidate> found;
  CollectCandidates(canvas, found);
  for (const Candidate& c : found) out.push_back(c.graphic);
}

void UIRaycaster::Raycast(const Vector2& p, std::vector<RaycastResult>& out) {
  // A press earlier in this frame may have opened a screen: it is hit where it will be drawn.
  Canvas::SyncLayouts();
  canvases_.clear();
  Canvas::RootCanvasesInDrawOrder(canvases_);
  // Room for the screens of a whole run from the first press, so that a screen shown late in the
  // run (the finish's shop, the win screen) does not grow the list mid-run.
  if (candidates_.capacity() < kCandidatesReserved) candidates_.reserve(kCandidatesReserved);
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    candidates_.clear();
    CollectCandidates(*it, candidates_);
    // Every graphic here draws on this root canvas.
    for (auto c = candidates_.rbegin(); c != candidates_.rend(); ++c) {
      Graphic* g = c->graphic;
      if (g->raycastTarget && RectContainsScreenPoint(*it, g->transform(), c->rect, p) && !RectMask::Hides(*g, p))
        out.push_back({g->gameObject(), {0, 0, 0}});
    }
  }
}

}  // namespace engine
