/*
 * Places children with a running offset from the parent's top or left edge; inactive ones and
 * those without a rect leave no gap.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Layout() {
  const bool vertical = axis == Axis::Vertical;
  float at = padding;
  for (Transform* child : transform()->Children()) {
    GameObject* go = child->gameObject();
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt || !go->ActiveSelf()) continue;
    const Vector2 anchor = vertical ? Vector2(0.5f, 1) : Vector2(0, 0.5f);
    if (rt->anchorMin != anchor || rt->anchorMax != anchor || rt->pivot != anchor) {
      // Read before the anchors change: once they coincide, sizeDelta alone is the size.
      const Vector2 size = rt->Size();
      rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
      rt->sizeDelta = size;
    }
    // With padding 10, spacing 5 and a first height of 100, the y positions are -10 and -115.
    rt->SetAnchoredPosition(vertical ? Vector2(0, -at) : Vector2(at, 0));
    at += (vertical ? rt->Size().y : rt->Size().x) + spacing;
  }
}

}  // namespace engine
