#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Whether a walk goes into `node`: a walk of what is shown leaves hidden subtrees as they are.
// Asked before the call, as most children of a screen's container are hidden screens.
bool Walks(RectTransform::Walk walk, const Transform* node) {
  return walk == RectTransform::Walk::All || node->gameObject()->ActiveSelf();
}

// How many rect transforms this run has made.
struct MadeRects {
  uint64_t count = 0;
};
}  // namespace

RectTransform::RectTransform() { ++RunLocal<MadeRects>().count; }

uint64_t RectTransform::MadeInRun() { return RunLocal<MadeRects>().count; }

// Asked up the hierarchy of every widget that reads its rect, several times a frame: cached lookups.
Rect RectTransform::ParentRect() const {
  if (auto* canvas = gameObject()->GetComponentCached<Canvas>(); canvas && canvas->IsRootCanvas())
    return canvas->LocalRect();
  Transform* p = transform()->Parent();
  if (!p) return {{0, 0}, {0, 0}};
  if (auto* prt = p->gameObject()->GetComponentCached<RectTransform>()) return prt->GetRect();
  return {{0, 0}, {0, 0}};
}

Rect RectTransform::GetRect() const { return RectIn(ParentRect()); }

Rect RectTransform::RectIn(const Rect& parentRect) const {
  if (auto* canvas = gameObject()->GetComponentCached<Canvas>(); canvas && canvas->IsRootCanvas()) return ParentRect();
  return NestedRectIn(parentRect);
}

Vector2 RectTransform::AnchorReference() const { return ReferenceIn(ParentRect()); }

void RectTransform::SyncAnchors() { SyncAnchorsTo(ParentRect()); }

void RectTransform::MoveReference(const Vector2& ref) {
  if (synced_ && ref != syncedReference_) {
    const Vector3 lp = transform()->LocalPosition();
    const Vector2 shift = ref - syncedReference_;
    transform()->SetLocalPosition({lp.x + shift.x, lp.y + shift.y, lp.z});
  }
  syncedReference_ = ref;
  synced_ = true;
}

void RectTransform::SyncTree(Transform* root, Walk walk) {
  if (walk == Walk::Shown && !root->gameObject()->ActiveInHierarchy()) return;
  auto* rt = root->gameObject()->GetComponentCached<RectTransform>();
  if (!rt) {
    for (Transform* child : root->Children()) SyncTree(child, walk);
    return;
  }
  // One look at whether the root is a root canvas, which is what the layout step hands in.
  const auto* canvas = root->gameObject()->GetComponentCached<Canvas>();
  const bool rootCanvas = canvas && canvas->IsRootCanvas();
  const Rect pr = rootCanvas ? canvas->LocalRect() : rt->ParentRect();
  rt->SyncAnchorsTo(pr);
  const Rect own = rootCanvas ? pr : rt->NestedRectIn(pr);
  for (Transform* child : root->Children())
    if (Walks(walk, child)) SyncBelow(child, own, walk);
}

void RectTransform::SyncBelow(Transform* node, const Rect& parentRect, Walk walk) {
  // The walk stops at an object that is not laid out (the 3D world below a scene's canvas): a rect
  // under it lies in an empty parent rect whose reference never moves, and the root canvases
  // down there are synced as roots of their own. Everything reached here lies below the root the
  // walk began at, so no canvas down here is a root canvas: the rect is the one its parent offers.
  auto* rt = node->gameObject()->GetComponentCached<RectTransform>();
  if (!rt) return;
  rt->SyncAnchorsTo(parentRect);
  if (node->Children().empty()) return;
  const Rect own = rt->NestedRectIn(parentRect);
  for (Transform* child : node->Children())
    if (Walks(walk, child)) SyncBelow(child, own, walk);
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
