#pragma once
// A frame-rate label: once a second of real time it shows the frames counted, rounded up, with
// at least two digits and "FPS" after them (07FPS, 60FPS).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace Kelvana {

class FPS : public engine::Behaviour {
 public:
  /// May be empty: the rate is then counted but shown nowhere.
  engine::Ref<engine::Label> fpsText;

  void Update() override;

 private:
  float _time = 0;
  float _seconds = 0;
  std::int32_t _frames = 0;
};

}  // namespace Kelvana
