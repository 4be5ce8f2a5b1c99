#pragma once
// An obstacle that stops shots and never breaks: every bullet that reaches it ends there.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

class ObtacleRotate : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider* other) override;
};
