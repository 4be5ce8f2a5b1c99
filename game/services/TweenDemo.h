#pragma once
// A test screen that shows every motion preset: three props that move on their own from the
// first frame (a wander, a float and a pulse) and four buttons that pop themselves in and out,
// slow the game down and shake the main camera.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

namespace Kelvana {

class TweenDemo : public engine::Behaviour {
 public:
  // Props: `idle` wanders, `upDown` floats, `heartBeat` pulses.
  engine::Ref<engine::Transform> idle;
  engine::Ref<engine::Transform> upDown;
  engine::Ref<engine::Transform> heartBeat;
  // Buttons: `popIn` and `popOut` animate themselves; `slomo` slows the game for 2 s of real
  // time; `shake` shakes the main camera.
  engine::Ref<engine::Button> popIn;
  engine::Ref<engine::Button> popOut;
  engine::Ref<engine::Button> slomo;
  engine::Ref<engine::Button> shake;

  void Start() override;
};

}  // namespace Kelvana
