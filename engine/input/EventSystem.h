#pragma once
// Routes pointer presses, drags and releases to the topmost handler under the pointer.
// Raycasters report what lies under a screen point: the UI first, then the 3D scene's colliders.
//
// Routing rules:
// - press target: the nearest object at or above the topmost hit that handles press or click;
//   drag target: found the same way for drag handlers, at press time;
// - begin-drag once the pointer has moved past the drag threshold; drag on every move after;
// - release goes to the press target wherever the pointer is; click when the release is over it;
// - a press target that is deactivated or destroyed while pressed gets nothing further;
// - losing focus synthesises a release.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/FoundHandlers.h"
#include "engine/input/PointerEvents.h"

namespace engine {

struct RaycastResult {
  Ref<GameObject> gameObject;
  Vector3 worldPosition{0, 0, 0};
};

class Raycaster {
 public:
  virtual ~Raycaster() = default;
  /// Appends the objects under `screenPoint`, topmost first.
  virtual void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) = 0;
  /// Lower goes first: the UI uses 0, the 3D scene 100.
  virtual int Priority() const = 0;
};

class EventSystem {
 public:
  /// The current run's event system.
  static EventSystem& Current();
  /// Raycasters are owned by whoever adds them; remove before destroying.
  void AddRaycaster(Raycaster* raycaster);
  void RemoveRaycaster(Raycaster* raycaster);
  /// Adds a raycaster the event system owns, once per key (later calls with the key do nothing).
  void InstallRaycaster(const std::string& key, std::unique_ptr<Raycaster> raycaster);
  /// Delivers this frame's pointer events from the run's input.
  void Process();
  /// Topmost object under a screen point, or null.
  GameObject* RaycastTop(const Vector2& screenPoint, Vector3* worldPosition = nullptr);
  /// Drag threshold in screen pixels (10 reference pixels of a 1920-high layout).
  float DragThreshold() const;
  /// True while some pointer is pressed over an object.
  bool IsPointerOverObject(int pointerId) const;

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
    FoundHandlers<IDragHandler> dragHandlers;  // of the drag target: a drag is delivered every frame
  };
  void Press(PointerState& s, int id, const Vector2& pos);
  void Move(PointerState& s, const Vector2& pos);
  void Release(PointerState& s, const Vector2& pos);

  std::vector<Raycaster*> raycasters_;
  std::map<std::string, std::unique_ptr<Raycaster>> owned_;
  std::map<int, PointerState> pointers_;
  std::vector<RaycastResult> hits_;  // reused to keep routing allocation-free once warm
};

}  // namespace engine
