#pragma once
// Text and sprites standing in the 3D scene. Both lie in their object's local x-y plane and face
// -z, towards a camera that looks along +z; turn the object to face another way.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Mesh.h"

namespace engine {

/// 3D text (numbers on fighters, labels on gates).
class TextMesh : public Behaviour {
 public:
  enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  std::string text;
  Color color{1, 1, 1, 1};
  /// Height of a line in local units.
  float fontSize = 1.0f;
  /// Which point of the text block sits on the object's origin.
  Alignment alignment = Alignment::MiddleCenter;
  FontFace face = FontFace::Bold;
  Color outlineColor{0, 0, 0, 0};
  /// Outline thickness in local units (0: none).
  float outlineWidth = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  ~TextMesh() override;
  static const std::vector<TextMesh*>& Visible();

 private:
  long slot_ = -1;
};

/// An icon from the icon set (Icons.h) drawn as a flat picture.
class SpriteRenderer : public Behaviour {
 public:
  /// Icon name; empty draws nothing.
  std::string sprite;
  Color color{1, 1, 1, 1};
  /// Width and height in local units.
  Vector2 size{1, 1};
  bool flipX = false, flipY = false;

  void OnEnable() override;
  void OnDisable() override;
  ~SpriteRenderer() override;
  static const std::vector<SpriteRenderer*>& Visible();

 private:
  long slot_ = -1;
};

}  // namespace engine
