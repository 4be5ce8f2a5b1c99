#pragma once
// Builds small widget trees for UI and pointer tests: root canvases, images placed by anchor, and
// a handler that writes every pointer event it gets into a journal as "<object>.<Event>".

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::testing {

using PointerJournal = std::vector<std::string>;

class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  explicit PointerProbe(PointerJournal* journal) : journal_(journal) {}
  void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
  /// Pointer id of the last event.
  int lastPointerId = -100;

 private:
  void Note(const char* what, const PointerEventData& e) {
    journal_->push_back(Name() + "." + what);
    lastPointerId = e.pointerId;
  }
  PointerJournal* journal_;
};

/// A world with a 1080×1920 screen and helpers to build widgets and to press, move and release.
struct UiScene {
  PointerJournal journal;
  Runtime world;

  UiScene(int width = 1080, int height = 1920) { world.GetInput().SetScreenSize(width, height); }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, float match = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    c->matchWidthOrHeight = match;
    return go;
  }
  /// An image of `size` at `position` from the centre of its parent (canvas units).
  GameObject* MakeImage(const std::string& name, GameObject* parent, Vector2 size, Vector2 position = {0, 0}) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<Image>();
    go->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, size, position);
    return go;
  }
  PointerProbe* Listen(GameObject* go) { return go->AddComponent<PointerProbe>(&journal); }

  void Queue(InputEvent::Type type, Vector2 position, int finger = 0) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.finger = finger;
    world.GetInput().Queue(e);
  }
  void Press(Vector2 p) { Queue(InputEvent::Type::MouseDown, p), Frame(); }
  void Move(Vector2 p) { Queue(InputEvent::Type::MouseMove, p), Frame(); }
  void Release(Vector2 p) { Queue(InputEvent::Type::MouseUp, p), Frame(); }
  void Frame() { world.Frame(1.0 / 60); }
  PointerJournal Take() {
    PointerJournal out;
    out.swap(journal);
    return out;
  }
};

}  // namespace engine::testing
