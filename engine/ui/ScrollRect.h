#pragma once
// A scrolling list: a viewport rectangle, and a content rectangle that moves inside it. The
// content's anchored position is the scroll offset: (0, 0) shows its start, positive y scrolls a
// vertical list down, negative x scrolls a horizontal list right. Content built for it is anchored
// and pivoted at the viewport's top-left corner.
//
// Dragging moves the content with the finger; past either end it follows only elastically and
// springs back on release. A released drag coasts on with its speed and slows down (inertia).
// onValueChanged is raised with the content's position whenever it has changed: at once for a
// drag or SetContentPosition, and in LateUpdate for inertia, the spring and code that moved the
// content directly. Springs and coasting run on real time, so a paused game still scrolls.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  /// The moving rectangle.
  Ref<RectTransform> content;
  /// The visible window; when empty, this object's own rectangle.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  /// Keep moving after release, slowing by decelerationRate per second.
  bool inertia = true;
  float decelerationRate = 0.135f;
  /// Seconds the spring takes, roughly, to pull overscrolled content back.
  float elasticity = 0.1f;
  /// The content's position after every change.
  EventList<Vector2> onValueChanged;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  /// The content's anchored position (the scroll offset).
  Vector2 ContentPosition() const;
  /// Moves the content and raises onValueChanged if it moved.
  void SetContentPosition(const Vector2& position);
  /// The viewport's rectangle, in its own space.
  Rect ViewRect() const;
  RectTransform* Viewport() const;
  /// How far the content may move: x in [min.x, 0], y in [0, max.y].
  Rect Bounds() const;
  Vector2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool Dragging() const { return dragging_; }

 private:
  /// How far `position` lies outside the bounds, per axis (0 inside).
  Vector2 Overshoot(const Vector2& position) const;
  /// Screen pixels per canvas unit.
  float Scale() const;
  void Notify();

  bool dragging_ = false;
  Vector2 dragStartPointer_{0, 0};  // canvas units
  Vector2 dragStartContent_{0, 0};
  Vector2 velocity_{0, 0};
  Vector2 springSpeed_{0, 0};
  Vector2 previous_{0, 0};  // position at the last velocity sample
  Vector2 notified_{0, 0};  // position at the last notification
};

}  // namespace engine
