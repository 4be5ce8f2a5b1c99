/*
 * Turns each frame's mouse and touch input into down, drag, up and click calls on handler
 * components. Process routes the mouse under id -1 and each finger under its own id to Press, Move
 * and Release, which share one PointerState per id: Press finds and stores the press and drag
 * targets, and the other two deliver to those. A target is found by asking the raycasters for the
 * top object, then climbing to the nearest ancestor with a matching handler. Handlers can hide or
 * destroy targets, so stored ones are tested again before use.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

/// Handler components of type H on an object: enabled behaviours or plain components; from the
/// component at `from` on.
template <class H, class Fn>
bool ForEachHandler(GameObject* go, Fn&& fn, size_t from = 0) {
  bool any = false;
  // The size is read again each turn because a handler may add or remove components; the walk ends
  // once one deactivates the object.
  for (size_t i = from; i < go->Components().size(); ++i) {
    Component* c = go->Components()[i].get();
    auto* h = dynamic_cast<H*>(c);
    if (!h) continue;
    if (auto* b = AsBehaviour(c); b && !b->Enabled()) continue;
    any = true;
    World::Guard(go, "pointer event", [&] { fn(h); });
    if (!go->ActiveInHierarchy()) break;
  }
  return any;
}

/// ForEachHandler, with the handlers found on an earlier delivery to the object when its
/// components still stand. A handler that changes them hands the rest to the plain walk.
template <class H, class Fn>
void ForEachFoundHandler(GameObject* go, FoundHandlers<H>& found, Fn&& fn) {
  if (!found.For(go)) {
    ForEachHandler<H>(go, fn);
    return;
  }
  for (const auto& f : found) {
    if (auto* b = AsBehaviour(go->Components()[f.index].get()); b && !b->Enabled()) continue;
    World::Guard(go, "pointer event", [&] { fn(f.handler); });
    if (!go->ActiveInHierarchy()) return;
    // A changed version means the remembered indexes may be off: after a handler at index 2 the
    // plain walk resumes at 3.
    if (go->ComponentsVersion() != found.Version()) {
      ForEachHandler<H>(go, fn, f.index + 1);
      return;
    }
  }
}

template <class H>
bool Handles(GameObject* go) {
  for (const auto& c : go->Components()) {
    if (!dynamic_cast<H*>(c.get())) continue;
    if (auto* b = AsBehaviour(c.get()); b && !b->Enabled()) continue;
    return true;
  }
  return false;
}

/// Nearest object at or above `go` that handles any of the given interfaces.
template <class... Hs>
GameObject* FindHandler(GameObject* go) {
  // The nearest object wins whichever of the interfaces it has; a null start gives null.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->Parent())
    if ((Handles<Hs>(t->gameObject()) || ...)) return t->gameObject();
  return nullptr;
}

bool Alive(const Ref<GameObject>& r) { return r && r->ActiveInHierarchy() && !r->IsDestroying(); }

}  // namespace

void EventSystem::AddRaycaster(Raycaster* r) {
  raycasters_.push_back(r);
  // Lower numbers are asked first; the stable sort keeps equal ones in the order they were added.
  std::stable_sort(raycasters_.begin(), raycasters_.end(),
                   [](Raycaster* a, Raycaster* b) { return a->Priority() < b->Priority(); });
}

void EventSystem::RemoveRaycaster(Raycaster* r) { std::erase(raycasters_, r); }

void EventSystem::InstallRaycaster(const std::string& key, std::unique_ptr<Raycaster> raycaster) {
  if (owned_.count(key)) return;
  AddRaycaster(raycaster.get());
  owned_[key] = std::move(raycaster);
}

float EventSystem::DragThreshold() const {
  const Input& in = RunLocal<Input>();
  // Scales with screen height: 10 pixels at 1920, 5 at 960.
  return 10.0f * static_cast<float>(in.ScreenHeight()) / 1920.0f;
}

GameObject* EventSystem::RaycastTop(const Vector2& p, Vector3* worldPosition) {
  for (Raycaster* r : raycasters_) {
    hits_.clear();
    r->Raycast(p, hits_);
    for (const RaycastResult& h : hits_) {
      // Hits whose object has gone are passed over; worldPosition is left untouched when nothing
      // is hit.
      if (!h.gameObject) continue;
      if (worldPosition) *worldPosition = h.worldPosition;
      return h.gameObject.Get();
    }
  }
  return nullptr;
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pressed && it->second.data.pointerPress;
}

EventSystem& EventSystem::Current() { return RunLocal<EventSystem>(); }

void EventSystem::Process() {
  Input& in = RunLocal<Input>();
  // The mouse, unless it only echoes the first finger (that finger is routed below).
  PointerState& m = pointers_[-1];
  if (!in.MouseFromTouch()) {
    if (in.MouseDownThisFrame()) Press(m, -1, in.Mouse());
    if (m.pressed && in.MouseMovedThisFrame()) Move(m, in.Mouse());
    if (m.pressed && in.MouseUpThisFrame()) Release(m, in.Mouse());
  }
  // Touches.
  for (const Touch& t : in.TouchList()) {
    PointerState& s = pointers_[t.fingerId];
    // A touch that ends unpressed went down and up within this frame: it is still a tap.
    if (t.phase == TouchPhase::Began || (t.phase == TouchPhase::Ended && !s.pressed)) Press(s, t.fingerId, t.position);
    // Ahead of the release, so a finger that moved in the frame it lifted still delivers that last
    // move.
    if (s.pressed && (t.phase == TouchPhase::Moved || (t.phase != TouchPhase::Began && t.deltaPosition != Vector2(0))))
      Move(s, t.position);
    if (s.pressed && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) Release(s, t.position);
  }
}

void EventSystem::Press(PointerState& s, int id, const Vector2& pos) {
  // Clears the targets, drag state and found handlers of the last press.
  s = PointerState{};
  s.pressed = true;
  PointerEventData& d = s.data;
  d.pointerId = id;
  d.position = d.pressPosition = pos;
  GameObject* hit = RaycastTop(pos, &d.worldPosition);
  d.pointerCurrentRaycast = hit;
  GameObject* press = FindHandler<IPointerDownHandler, IPointerClickHandler>(hit);
  d.pointerPress = press;
  // Searched apart from the press target: on a button inside a list that drags, the button gets
  // the press and the list the drag.
  d.pointerDrag = FindHandler<IDragHandler, IBeginDragHandler>(hit);
  if (press) ForEachHandler<IPointerDownHandler>(press, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
}

void EventSystem::Move(PointerState& s, const Vector2& pos) {
  PointerEventData& d = s.data;
  d.delta = pos - d.position;
  d.position = pos;
  GameObject* drag = Alive(d.pointerDrag) ? d.pointerDrag.Get() : nullptr;
  if (!drag) return;
  // Measured from the press, not the last position: at a height of 1920 a move of (6, 8) is 10
  // pixels and starts the drag.
  if (!d.dragging && glm::length(pos - d.pressPosition) >= DragThreshold()) {
    d.dragging = true;
    ForEachHandler<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
  }
  if (d.dragging && Alive(d.pointerDrag))
    ForEachFoundHandler<IDragHandler>(drag, s.dragHandlers, [&](IDragHandler* h) { h->OnDrag(d); });
}

void EventSystem::Release(PointerState& s, const Vector2& pos) {
  PointerEventData& d = s.data;
  d.delta = pos - d.position;
  d.position = pos;
  s.pressed = false;
  GameObject* hit = RaycastTop(pos, &d.worldPosition);
  d.pointerCurrentRaycast = hit;
  if (Alive(d.pointerPress)) {
    GameObject* press = d.pointerPress.Get();
    ForEachHandler<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
    // A click needs the release to lead to the same target, though another child of it will do,
    // and OnPointerUp may just have hidden it. A drag in between does not prevent the click.
    if (Alive(d.pointerPress) && FindHandler<IPointerDownHandler, IPointerClickHandler>(hit) == press)
      ForEachHandler<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  }
  if (d.dragging && Alive(d.pointerDrag))
    ForEachHandler<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler* h) { h->OnEndDrag(d); });
  d.dragging = false;
}

}  // namespace engine
