#pragma once
// The root of a level's finish area: the finish camera, the goal object and the x0 marker that
// shows while the level is in progress. The merge board sits on the same object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class PlayerController;

class FinishController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> cam2;  // the finish camera
  engine::Ref<engine::GameObject> goal;  // the goal object (only read here)
  engine::Ref<engine::GameObject> x0;    // shown during the level, hidden once the fight is on

  static PlayerController* playerController();

  /// The finish camera takes over.
  void UpdateCam();

  void Start() override;
  void Update() override;
};
