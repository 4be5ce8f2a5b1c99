#pragma once
// Removes a one-off object (an effect copy) a while after it appears; 0 keeps it.

#include "engine/core/Component.h"

class SelfDestruct : public engine::Behaviour {
 public:
  float selfdestruct_in = 4;  // seconds

  void Start() override;
};
