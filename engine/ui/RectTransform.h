#pragma once
// Layout of a UI element inside its parent's rectangle: anchors, pivot, size and position.
// The object's Transform stays the source of truth for position, rotation and scale, so tweens
// that move, scale or turn a widget work as on any object; anchoredPosition is derived from it.
// When the anchor reference point moves (the parent or the screen changed size, or the anchors or
// pivot were changed), SyncAnchors shifts the local position by the same amount, so the anchored
// position is kept, as a player expects on a resize. Reading or setting the anchored position
// syncs the element first.
//
// The UI layout step of every frame (Canvas::SyncLayouts) syncs what is shown: the active
// elements under the root canvases. A hidden subtree keeps its last sync and takes the whole
// shift at once when it is next walked, which happens before it is drawn or hit-tested. Every
// element, hidden or not, is walked on the layout after one was made (so it takes its first
// reference from the screen it was built for, wherever it then moves) and after a canvas changed
// size (so a resize reaches what is hidden, as a player expects of a screen opened later).
//
// size = parentSize * (anchorMax - anchorMin) + sizeDelta
// pivot point (in the parent's local space) = parentRect.min + lerp(anchorMin, anchorMax, pivot)
//                                            * parentSize + anchoredPosition

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

struct Rect {
  Vector2 min{0, 0};
  Vector2 max{0, 0};
  Vector2 Size() const { return max - min; }
  Vector2 Center() const { return (min + max) * 0.5f; }
  bool Contains(const Vector2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vector2& p);
  /// The element's rectangle in its own local space (origin at the pivot).
  Rect GetRect() const;
  /// Width and height.
  Vector2 Size() const { return GetRect().Size(); }
  /// Sets the size along one axis whatever the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(int axis, float size);
  /// Stretches over the whole parent.
  void Stretch();
  /// Fixed-size element anchored at one point of the parent.
  void Place(const Vector2& anchor, const Vector2& size, const Vector2& position = {0, 0},
             const Vector2& pivotPoint = {0.5f, 0.5f});

  /// The rectangle the parent offers (its own rect, or the canvas size for a canvas root).
  Rect ParentRect() const;
  /// Where anchoredPosition (0, 0) lies in the parent's local space.
  Vector2 AnchorReference() const;
  /// Keeps the anchored position when the anchor reference point has moved since the last sync.
  void SyncAnchors();
  /// Which elements a tree walk syncs.
  enum class Walk { Shown, All };
  /// Syncs the rect transforms at and below `root` (a root canvas), parents first: the active
  /// ones only, or every one.
  static void SyncTree(Transform* root, Walk walk = Walk::All);
  /// Counts the rect transforms made in this run so far (the layout compares it between frames).
  static uint64_t MadeInRun();
  /// The rect in a parent offering `parentRect`, for an element that is not a root canvas: what
  /// GetRect gives, for walks that hand each child its parent's rect (an empty one below an
  /// object that is not laid out).
  Rect NestedRectIn(const Rect& parentRect) const { return NestedRectOfSize(parentRect.Size()); }

  RectTransform();
  void Awake() override { SyncAnchors(); }

 private:
  friend class ShownLayout;  // replays the walk of what is shown
  // The tree walk hands each child its parent's rect, computed once, instead of every node
  // climbing to the root again (the layout runs every frame).
  static void SyncBelow(Transform* node, const Rect& parentRect, Walk walk);
  /// The rect in a parent offering `parentRect` (a root canvas ignores it and covers the screen).
  Rect RectIn(const Rect& parentRect) const;
  void SyncAnchorsTo(const Rect& parentRect) { SyncAnchorsAt(parentRect.min, parentRect.Size()); }
  /// SyncAnchorsTo for a parent rect given by its corner and size (the replay of the layout works
  /// the size out once for all the children).
  void SyncAnchorsAt(const Vector2& parentMin, const Vector2& parentSize) {
    // Inline, for the layout step: most frames every element finds its reference where it was.
    const Vector2 ref = ReferenceAt(parentMin, parentSize);
    if (!synced_ || ref != syncedReference_) MoveReference(ref);
  }
  /// AnchorReference for a parent offering `parentRect`.
  Vector2 ReferenceIn(const Rect& parentRect) const { return ReferenceAt(parentRect.min, parentRect.Size()); }
  Vector2 ReferenceAt(const Vector2& parentMin, const Vector2& parentSize) const {
    return parentMin + glm::mix(anchorMin, anchorMax, pivot) * parentSize;
  }
  /// NestedRectIn for a parent rect of `parentSize`.
  Rect NestedRectOfSize(const Vector2& parentSize) const {
    // Inline: the layout step works this out for every shown element with children, every frame.
    const Vector2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-size * pivot, size * (Vector2(1) - pivot)};
  }
  /// Takes `ref` as the anchor reference, shifting the local position by its move from the last.
  void MoveReference(const Vector2& ref);

  Vector2 syncedReference_{0, 0};
  bool synced_ = false;
};

}  // namespace engine
