#pragma once
// A clickable widget: raises onClick when pressed and released over it while interactable, and
// tints its target image while held.

#include <functional>
#include <utility>

#include "engine/core/EventList.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  EventList<> onClick;
  bool interactable = true;
  /// Image tinted while pressed (defaults to the image on the same object).
  Ref<Image> targetGraphic;
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};

  /// Makes `fn` the one click listener, replacing every earlier one, so wiring a button again
  /// (each time its screen is enabled) never doubles the click.
  void SetOnClick(std::function<void()> fn) {
    onClick.RemoveAllListeners();
    onClick.AddListener(std::move(fn));
  }

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }
  bool IsPressed() const { return pressed_; }
  /// Colour multiplier the renderer applies to the target graphic now.
  Color CurrentTint() const;

 private:
  bool pressed_ = false;
};

}  // namespace engine
