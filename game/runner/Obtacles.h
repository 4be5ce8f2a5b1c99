#pragma once
// The level's setting for one base: its starting hit points, handed to the base in the first
// frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BaseController;

class Obtacles : public engine::Behaviour {
 public:
  int hp = 0;
  engine::Ref<BaseController> baseController;

  void Start() override;
};
