#pragma once
// Bakes the current pose of an animated model into one mesh, so that a crowd can show the model
// for the cost of one: the model's part meshes (every MeshRenderer at or under `model` whose
// object is active in the hierarchy), placed by their transforms relative to the model's root,
// are written into Mesh(), which any number of renderers may draw. Drawn with one material, each
// part keeps its colour through its vertex colours (vertex colour × its material's main colour).
//
// Timing: the bake runs in LateUpdate, after the animators have written this frame's pose, so the
// crowd shows the pose of the frame it is drawn in; Bake() may also be called by hand.
//
// Memory: while the model keeps its parts (the same meshes, the same parts active), a bake
// rewrites the vertices in place and marks only them changed, so the renderer rewrites its GPU
// buffer in place too and nothing is allocated. A part switched on or off, a part's mesh replaced
// or edited, a part destroyed, or another model rebuilds the layout once. Renderers added under
// the model later join at the next rebuild: call Rebind() after adding parts.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;

class PoseBaker : public Behaviour {
 public:
  /// The animated model whose pose is baked; nothing is baked while it is empty.
  Ref<Transform> model;
  /// Switch the model's own renderers off when it is bound, so only the crowd shows it (the model
  /// stays active, as its animator must keep running).
  bool hideModel = true;

  PoseBaker();

  /// The shared mesh: created empty with the baker and rewritten by every bake.
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }

  /// Writes the model's current pose into SharedMesh().
  void Bake();

  /// Rebuilds the layout at the next bake (after parts were added under the model).
  void Rebind() { rebindRequested_ = true; }
  /// Parts in the current layout.
  size_t PartCount() const { return parts_.size(); }
  /// How many times the layout was (re)built: stays put while the model keeps its parts.
  uint64_t Rebuilds() const { return rebuilds_; }

  void LateUpdate() override { Bake(); }

 private:
  struct Part {
    Ref<MeshRenderer> renderer;
    const Mesh* mesh;         // what the layout was made from
    uint32_t meshVersion;
    bool included;            // active in the hierarchy when the layout was made
    uint32_t firstVertex;
  };
  /// True when the model's parts still match the layout.
  bool LayoutHolds() const;
  void Rebuild();

  std::shared_ptr<Mesh> mesh_;
  std::vector<Part> parts_;
  std::vector<MeshRenderer*> scratch_;  // the renderers found under the model, on a rebuild
  ObjectHandle boundModel_{};
  bool rebindRequested_ = false;
  uint64_t rebuilds_ = 0;
};

}  // namespace engine
