#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Rect RectTransform::ParentRect() const {
  if (auto* canvas = gameObject()->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    // A root canvas covers the screen in canvas units; its own rect is centred on its origin.
    const Vector2 s = canvas->CanvasSize();
    return {-s * 0.5f, s * 0.5f};
  }
  Transform* p = transform()->Parent();
  if (!p) return {{0, 0}, {0, 0}};
  if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) return prt->GetRect();
  return {{0, 0}, {0, 0}};
}

Rect RectTransform::GetRect() const { return RectIn(ParentRect()); }

Rect RectTransform::RectIn(const Rect& parentRect) const {
  if (auto* canvas = gameObject()->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return ParentRect();
  const Vector2 ps = parentRect.Size();
  const Vector2 size = ps * (anchorMax - anchorMin) + sizeDelta;
  return {-size * pivot, size * (Vector2(1) - pivot)};
}

Vector2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  return pr.min + glm::mix(anchorMin, anchorMax, pivot) * pr.Size();
}

void RectTransform::SyncAnchors() { SyncAnchorsTo(ParentRect()); }

void RectTransform::SyncAnchorsTo(const Rect& pr) {
  const Vector2 ref = pr.min + glm::mix(anchorMin, anchorMax, pivot) * pr.Size();
  if (synced_ && ref != syncedReference_) {
    const Vector3 lp = transform()->LocalPosition();
    const Vector2 shift = ref - syncedReference_;
    transform()->SetLocalPosition({lp.x + shift.x, lp.y + shift.y, lp.z});
  }
  syncedReference_ = ref;
  synced_ = true;
}

void RectTransform::SyncTree(Transform* root) {
  auto* rt = root->gameObject()->GetComponent<RectTransform>();
  if (!rt) {
    for (Transform* child : root->Children()) SyncTree(child);
    return;
  }
  const Rect pr = rt->ParentRect();
  rt->SyncAnchorsTo(pr);
  const Rect own = rt->RectIn(pr);
  for (Transform* child : root->Children()) SyncBelow(child, own);
}

void RectTransform::SyncBelow(Transform* node, const Rect& parentRect) {
  // The walk stops at an object that is not laid out (the 3D world below a scene's canvas): a rect
  // under it lies in an empty parent rect whose reference never moves, and the root canvases
  // down there are synced as roots of their own.
  auto* rt = node->gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  const auto* canvas = node->gameObject()->GetComponent<Canvas>();
  const Rect offered = canvas && canvas->IsRootCanvas() ? rt->ParentRect() : parentRect;
  rt->SyncAnchorsTo(offered);
  const Rect own = rt->RectIn(offered);
  for (Transform* child : node->Children()) SyncBelow(child, own);
}

Vector2 RectTransform::AnchoredPosition() const {
  const_cast<RectTransform*>(this)->SyncAnchors();
  return Vector2(transform()->LocalPosition()) - syncedReference_;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
  const Vector2 ref = AnchorReference();
  const Vector3 lp = transform()->LocalPosition();
  transform()->SetLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
  syncedReference_ = ref;
  synced_ = true;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 ps = ParentRect().Size();
  const Vector2 anchored = AnchoredPosition();
  const int a = axis == 0 ? 0 : 1;
  sizeDelta[a] = size - ps[a] * (anchorMax[a] - anchorMin[a]);
  SetAnchoredPosition(anchored);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {0, 0};
  SetAnchoredPosition({0, 0});
}

void RectTransform::Place(const Vector2& anchor, const Vector2& size, const Vector2& position, const Vector2& pivotPoint) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  sizeDelta = size;
  SetAnchoredPosition(position);
}

}  // namespace engine
