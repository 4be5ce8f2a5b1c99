#pragma once
// At the finish the finger belongs to the board. The run's steering panel is an invisible
// full-screen widget, and widgets take the pointer before the 3D scene does, so while it listens
// no press ever reaches a board unit. From the goal on (and through the fight) the panel stops
// being a press target; before it, and after a reload, it steers as ever.

#include "engine/core/Component.h"

namespace content {

class BoardFingerGate : public engine::Behaviour {
 public:
  void Update() override;
};

}  // namespace content
