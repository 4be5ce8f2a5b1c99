#pragma once
// A perspective camera: where the scene is seen from, how the background is cleared, and the
// conversions between screen pixels (origin lower-left, y up) and world points.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class CameraClearFlags {
  Skybox,      // a gradient by the view's height: skyBottomColor below, skyHorizonColor, skyTopColor above
  SolidColor,  // backgroundColor
  Depth,       // keep the colour of cameras drawn before, clear depth only
  Nothing,
};

class Camera : public Behaviour {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  Color skyTopColor{0.36f, 0.70f, 1.0f, 1.0f};
  Color skyHorizonColor{0.80f, 0.93f, 1.0f, 1.0f};
  Color skyBottomColor{0.80f, 0.93f, 1.0f, 1.0f};
  /// Cameras draw in increasing depth; the later ones on top.
  float depth = 0.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  /// The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
  static Camera* main();
  /// Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& AllCameras();

  /// Screen size in pixels (the window's drawable size).
  float PixelWidth() const;
  float PixelHeight() const;
  float Aspect() const;

  /// From world space to the view space the renderer uses (looking down -z, as OpenGL does).
  Matrix4 ViewMatrix() const;
  /// Perspective projection to OpenGL clip space for the current screen aspect.
  Matrix4 ProjectionMatrix() const;

  /// Screen pixel of a world point; z is its distance in front of the camera (negative behind).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// World point at screen pixel (x, y), z units in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  /// Ray from the near plane through a screen pixel.
  Ray ScreenPointToRay(const Vector2& screen) const;
  /// Viewport coordinates: (0, 0) lower-left, (1, 1) upper-right, z as for screen points.
  Vector3 WorldToViewportPoint(const Vector3& world) const;

 private:
  bool listed_ = false;
};

}  // namespace engine
