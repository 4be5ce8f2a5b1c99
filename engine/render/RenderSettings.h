#pragma once
// Scene-wide look: the sun, distance fog and blob-shadow colour. Scene assets set them when they
// are built; Reset() puts the defaults back.

#include "engine/render/Mesh.h"

namespace engine {

struct RenderSettings {
  /// Direction the sunlight travels (towards the ground), world space.
  Vector3 lightDirection{0.55f, -0.75f, 0.38f};
  Color lightColor{1, 1, 1, 1};
  /// Strength of the bright rim on edges facing away from the camera (0: none).
  float rimStrength = 0.22f;
  bool fog = true;
  Color fogColor{0.80f, 0.93f, 1.0f, 1.0f};
  float fogStart = 35.0f;
  float fogEnd = 140.0f;
  Color shadowColor{0.10f, 0.12f, 0.25f, 1.0f};

  static RenderSettings& Current();
  static void Reset();
};

}  // namespace engine
