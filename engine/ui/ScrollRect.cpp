/*
 * Moves a content rect behind a viewport by drag, spring and inertia. OnBeginDrag records where
 * pointer and content started, and OnDrag places the content from those two. LateUpdate measures
 * speed during the drag; after release it pulls an overshot axis back to its end or lets the
 * content coast. Positions are in canvas units, and Notify raises the event only when the position
 * differs from the last one reported.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
/// How far content follows a finger pulling it `over` units past an end of a view `view` long:
/// less and less the further it is pulled, never more than the view.
float RubberBand(float over, float view) {
  if (view <= 0) return 0;
  // Pulling 100 units past the end of a view 1000 long moves the content about 52; pulling 1000
  // moves it about 355.
  return (1.0f - 1.0f / (std::fabs(over) * 0.55f / view + 1.0f)) * view * (over < 0 ? -1.0f : 1.0f);
}

/// A critically damped spring step towards `target` (the usual smooth-damp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  // The floor keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x), the spring's decay over this step.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((target - current > 0) == (out > target)) {  // never past the target
    out = target;
    speed = 0;
  }
  return out;
}
}  // namespace

void ScrollRect::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  // Seeds both with the starting position, so the first LateUpdate reports no change unless the
  // content has moved.
  notified_ = previous_ = ContentPosition();
}

void ScrollRect::OnDisable() {
  // Ends the drag too, so later OnDrag calls do nothing until a new drag begins.
  dragging_ = false;
  velocity_ = springSpeed_ = {0, 0};
}

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

Rect ScrollRect::ViewRect() const {
  RectTransform* v = Viewport();
  return v ? v->GetRect() : Rect{};
}

Vector2 ScrollRect::ContentPosition() const {
  RectTransform* c = content.Get();
  return c ? c->AnchoredPosition() : Vector2(0, 0);
}

Rect ScrollRect::Bounds() const {
  RectTransform* c = content.Get();
  if (!c) return {};
  const Vector2 view = ViewRect().Size(), size = c->Size();
  // Scrolling right takes x below zero and scrolling down takes y above it. Content 800x3000 in a
  // 1000x1000 view cannot move in x and has y from 0 to 2000.
  return {{-std::max(0.0f, size.x - view.x), 0}, {0, std::max(0.0f, size.y - view.y)}};
}

// The signed correction back to the nearest end, zero within the bounds: y 2100 against a maximum
// of 2000 gives -100.
Vector2 ScrollRect::Overshoot(const Vector2& p) const {
  const Rect b = Bounds();
  Vector2 o{0, 0};
  for (int a = 0; a < 2; ++a) {
    if (p[a] < b.min[a]) o[a] = b.min[a] - p[a];
    else if (p[a] > b.max[a]) o[a] = b.max[a] - p[a];
  }
  return o;
}

float ScrollRect::Scale() const {
  const Canvas* c = RootCanvasOf(transform());
  return c ? c->ScaleFactor() : 1.0f;
}

void ScrollRect::Notify() {
  const Vector2 p = ContentPosition();
  if (p == notified_) return;
  // Stored before the event, so a listener that moves the content is compared with the new
  // position.
  notified_ = p;
  onValueChanged.Invoke(p);
}

void ScrollRect::SetContentPosition(const Vector2& position) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 p = position;
  // An axis that does not scroll keeps its current position, whatever was asked for.
  if (!horizontal) p.x = c->AnchoredPosition().x;
  if (!vertical) p.y = c->AnchoredPosition().y;
  c->SetAnchoredPosition(p);
  Notify();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content) return;
  dragging_ = true;
  velocity_ = springSpeed_ = {0, 0};
  // From the press, so the content stays under the finger (it does not lose the drag threshold).
  dragStartPointer_ = e.pressPosition / Scale();
  dragStartContent_ = previous_ = ContentPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !IsActiveAndEnabled() || !content) return;
  Vector2 p = dragStartContent_ + (e.position / Scale() - dragStartPointer_);
  const Vector2 over = Overshoot(p);
  const Vector2 view = ViewRect().Size();
  // p + over is the end itself, and taking off the band leaves a damped pull past it: y 2100 with
  // a maximum of 2000 and a view of 1000 lands near 2052. As p is worked out afresh from the
  // drag's start, the damping does not build up between events.
  for (int a = 0; a < 2; ++a)
    if (over[a] != 0) p[a] = p[a] + over[a] - RubberBand(over[a], view[a]);
  SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  Vector2 p = ContentPosition();
  if (dragging_) {
    // Blends towards this frame's speed, by a fifth at dt 0.02, so one jerky frame does not decide
    // the throw and a finger held still lets the speed fade.
    if (dt > 0) velocity_ = glm::mix(velocity_, (p - previous_) / dt, std::min(1.0f, dt * 10.0f));
  } else if (dt > 0) {
    const Vector2 over = Overshoot(p);
    for (int a = 0; a < 2; ++a) {
      if (!(a == 0 ? horizontal : vertical)) continue;
      if (over[a] != 0) {
        p[a] = SmoothDamp(p[a], p[a] + over[a], springSpeed_[a], elasticity, dt);
        // The spring carries its own speed, so no inertia is left once the content is back in
        // bounds.
        velocity_[a] = 0;
      } else if (inertia && velocity_[a] != 0) {
        // The rate is the share of speed kept per second, whatever the frame rate: 0.25 over half
        // a second keeps half.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        p[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = springSpeed_[a] = 0;
      }
    }
    if (p != ContentPosition()) c->SetAnchoredPosition(p);
  }
  // Taken after any movement, as the base for the next frame's drag speed.
  previous_ = ContentPosition();
  Notify();
}

}  // namespace engine
