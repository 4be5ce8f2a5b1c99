#include "engine/ui/ShownLayout.h"

#include "engine/core/GameObject.h"

namespace engine {

void ShownLayout::Sync(Transform* root, const Rect& rootRect, uint64_t rectsMade) {
  GameObject* go = root->gameObject();
  if (!go->ActiveInHierarchy()) return;
  auto* rootRt = go->GetComponentCached<RectTransform>();
  if (!rootRt) {
    // Nothing to hand the children: each one climbs for its own parent rect, as on any walk.
    recorded_ = false;
    RectTransform::SyncTree(root, RectTransform::Walk::Shown);
    return;
  }
  const bool trusted = recorded_ && departuresAt_ == ObjectTable::Departures() &&
                       rectsMadeAt_ == rectsMade && entries_[0].rt == rootRt;
  if (trusted && Replay(rootRect)) return;
  Record(root, rootRt, rectsMade);
  Replay(rootRect);
}

void ShownLayout::Record(Transform* root, RectTransform* rootRt, uint64_t rectsMade) {
  if (entries_.capacity() < kEntriesReserved) entries_.reserve(kEntriesReserved);
  entries_.clear();
  entries_.push_back({root, root->gameObject(), rootRt, 0, static_cast<uint32_t>(root->Children().size()), Kind::Synced, {}, {}});
  RecordChildren(0);
  departuresAt_ = ObjectTable::Departures();
  rectsMadeAt_ = rectsMade;
  recorded_ = true;
}

void ShownLayout::RecordChildren(uint32_t index) {
  // By value: the list grows below.
  const Transform* node = entries_[index].node;
  for (Transform* child : node->Children()) {
    // The walk of what is shown stops at a hidden object, and at one that is not laid out (the 3D
    // world below a scene's canvas; see SyncBelow).
    GameObject* go = child->gameObject();
    auto* rt = go->GetComponentCached<RectTransform>();
    const Kind kind = !rt ? Kind::NotLaidOut : go->ActiveSelf() ? Kind::Synced : Kind::Hidden;
    const auto at = static_cast<uint32_t>(entries_.size());
    const auto childCount = static_cast<uint32_t>(child->Children().size());
    entries_.push_back({child, go, rt, index, childCount, kind, {}, {}});
    if (kind == Kind::Synced && childCount > 0) RecordChildren(at);
  }
}

bool ShownLayout::Replay(const Rect& rootRect) {
  Entry& root = entries_[0];
  if (root.node->Children().size() != root.childCount) return false;
  root.rt->SyncAnchorsTo(rootRect);
  root.rect = rootRect;
  root.size = rootRect.Size();
  for (size_t i = 1; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const Entry& parent = entries_[e.parent];
    if (e.node->Parent() != parent.node) return false;
    if (e.kind == Kind::NotLaidOut) continue;
    if (e.object->ActiveSelf() != (e.kind == Kind::Synced)) return false;
    if (e.kind == Kind::Hidden) continue;
    if (e.node->Children().size() != e.childCount) return false;
    e.rt->SyncAnchorsAt(parent.rect.min, parent.size);
    if (e.childCount > 0) {
      e.rect = e.rt->NestedRectOfSize(parent.size);
      e.size = e.rect.Size();
    }
  }
  return true;
}

}  // namespace engine
