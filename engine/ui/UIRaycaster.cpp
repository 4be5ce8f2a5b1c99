#include "engine/ui/UIRaycaster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {
void Collect(Transform* t, std::vector<Graphic*>& out) {
  GameObject* go = t->gameObject();
  if (!go->ActiveInHierarchy() || go->IsDestroying()) return;
  // Most objects on the way hold no graphic (containers, the 3D world below a scene's canvas):
  // the cached lookup says so without a cast per component.
  if (go->GetComponentCached<Graphic>())
    for (const auto& c : go->Components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) out.push_back(g);
  for (Transform* child : t->Children()) Collect(child, out);
}
}  // namespace

std::vector<Canvas*> UIRaycaster::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> canvases;
  Canvas::RootCanvasesInDrawOrder(canvases);
  return canvases;
}

void UIRaycaster::CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out) { Collect(canvas->transform(), out); }

void UIRaycaster::Raycast(const Vector2& p, std::vector<RaycastResult>& out) {
  // A press earlier in this frame may have opened a screen: it is hit where it will be drawn.
  Canvas::SyncLayouts();
  canvases_.clear();
  Canvas::RootCanvasesInDrawOrder(canvases_);
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    graphics_.clear();
    CollectGraphics(*it, graphics_);
    for (auto g = graphics_.rbegin(); g != graphics_.rend(); ++g)
      if ((*g)->raycastTarget && (*g)->ContainsScreenPoint(p) && !RectMask::Hides(**g, p)) out.push_back({(*g)->gameObject(), {0, 0, 0}});
  }
}

}  // namespace engine
