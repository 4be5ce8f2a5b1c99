#pragma once
// Drawing components for the 3D scene: a mesh with a material, and the soft blob shadow that
// sits on the ground under a character.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  MeshPtr mesh;
  /// The material shared with other renderers.
  MaterialPtr sharedMaterial;
  /// Multiplies this renderer's vertex colours. Unlike a material of its own, it keeps the
  /// renderer in its instanced group (a crowd of one mesh in many colours is still one call).
  Color tint{1, 1, 1, 1};

  /// This renderer's own material: on first use a copy of the shared one is made and replaces it,
  /// so changing it changes this renderer only (as the platform's renderer material does).
  Material* material();
  void SetMaterial(MaterialPtr m) { sharedMaterial = std::move(m); ownsMaterial_ = true; }

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

  /// Renderers that are enabled on active objects (the renderer's draw list).
  static const std::vector<MeshRenderer*>& Visible();

 private:
  bool ownsMaterial_ = false;
  long slot_ = -1;
};

/// A dark, soft disc lying flat under an object: at the object's position, moved up by `height`
/// (a character stands on its origin; a shape centred above the ground gives a negative height).
class BlobShadow : public Behaviour {
 public:
  float radius = 0.5f;
  float opacity = 0.4f;
  float height = 0.02f;

  void OnEnable() override;
  void OnDisable() override;
  ~BlobShadow() override;
  static const std::vector<BlobShadow*>& Visible();

 private:
  long slot_ = -1;
};

}  // namespace engine
