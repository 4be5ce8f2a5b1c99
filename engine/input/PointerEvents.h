#pragma once
// Pointer events delivered to components, and the handler interfaces a component implements to
// receive them. Pointer ids: the mouse is -1, touches 0, 1, ... in the order fingers went down.

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = -1;
  Vector2 position{0, 0};       // screen position now
  Vector2 pressPosition{0, 0};  // where the press began
  Vector2 delta{0, 0};          // movement since the last event
  bool dragging = false;
  Ref<GameObject> pointerPress;  // object that took the press
  Ref<GameObject> pointerDrag;   // object that takes drags
  Ref<GameObject> pointerCurrentRaycast;  // topmost object under the pointer now
  Vector3 worldPosition{0, 0, 0};  // hit point when the pointer is over a collider
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
