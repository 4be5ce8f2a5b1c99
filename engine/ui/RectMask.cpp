/*
 * Climbs from a widget, starting with its own object, and lets the first enabled mask that
 * excludes the screen point settle the answer.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void RectMask::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

bool RectMask::Hides(const Graphic& g, const Vector2& screen) {
  const Canvas* canvas = nullptr;
  for (Transform* t = g.transform(); t; t = t->Parent()) {
    auto* mask = t->gameObject()->GetComponent<RectMask>();
    if (!mask || !mask->Enabled()) continue;
    // Looked up only when a mask is met; without a root canvas that mask hides the widget.
    if (!canvas) canvas = g.RootCanvas();
    if (!RectContainsScreenPoint(canvas, mask->gameObject()->GetComponent<RectTransform>(), screen)) return true;
  }
  return false;
}

}  // namespace engine
