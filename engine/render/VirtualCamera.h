#pragma once
// Virtual cameras: poses the main camera can take. Game code switches them on and off by
// activating their objects; after LateUpdate the camera brain picks the live one (the highest
// priority among the enabled ones, the most recently enabled on a tie) and moves the main camera
// to it. When the live camera changes, the main camera blends from where it was to the new one.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Transform;
class Camera;

class VirtualCamera : public Behaviour {
 public:
  enum class Binding {
    WorldSpace,               // followOffset is in world axes
    LockToTargetWithWorldUp,  // followOffset turns with the target's heading (yaw only)
  };

  int priority = 10;
  /// The camera keeps followOffset from this target (null: the camera stays at its own transform).
  Ref<Transform> follow;
  /// The camera turns to face this target (null: it keeps its own transform's rotation).
  Ref<Transform> lookAt;
  Vector3 followOffset{0, 6, -8};
  Binding binding = Binding::LockToTargetWithWorldUp;
  /// Seconds the position takes to catch up with the target (0: at once).
  float followDamping = 0.0f;
  float fieldOfView = 60.0f;

  void OnEnable() override;
  void OnDisable() override;
  ~VirtualCamera() override;

  /// The live camera now, or null when none is enabled.
  static VirtualCamera* Live();
  /// Moves this camera's transform to the pose it asks for this frame (the brain calls it) and
  /// returns its world position there.
  Vector3 UpdatePose(float deltaTime);

 private:
  friend class CameraBrain;
  bool listed_ = false;
  long enableStamp_ = 0;
  bool hasPose_ = false;
};

/// Drives the main camera from the live virtual camera. Put one on the main camera to change
/// the blend; without one the default blend is used.
class CameraBrain : public Behaviour {
 public:
  /// Seconds of the ease-in-out blend when the live camera changes (0: cut).
  static constexpr float kDefaultBlend = 0.6f;
  float defaultBlend = kDefaultBlend;

  /// One brain step: the runtime's frame calls it after LateUpdate.
  static void Step();
  /// Whether a blend is under way.
  static bool IsBlending();
};

}  // namespace engine
