/*
 * Copies the meshes of a model's parts into one mesh and moves their vertices to the current pose.
 * Bake first asks LayoutHolds whether the recorded parts still match; if not, Rebuild collects the
 * renderers again and lays their vertices and indices end to end. After that a bake writes the
 * vertices in place from each part's firstVertex and leaves the indices alone.
 */
#include "engine/render/PoseBaker.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

PoseBaker::PoseBaker() : mesh_(std::make_shared<Mesh>()) {}

bool PoseBaker::LayoutHolds() const {
  if (rebindRequested_ || model.Handle() != boundModel_) return false;
  for (const Part& p : parts_) {
    MeshRenderer* r = p.renderer.Get();
    if (!r) return false;
    const Mesh* m = r->mesh.get();
    if (m != p.mesh || (m && m->Version() != p.meshVersion)) return false;
    // Compares the object's active state, not the renderer's enabled flag, so switching renderers
    // off for hideModel in Rebuild does not count as a change.
    if (r->gameObject()->ActiveInHierarchy() != p.included) return false;
  }
  return true;
}

void PoseBaker::Rebuild() {
  ++rebuilds_;
  rebindRequested_ = false;
  boundModel_ = model.Handle();
  parts_.clear();
  scratch_.clear();
  mesh_->vertices.clear();
  mesh_->indices.clear();
  if (Transform* root = model.Get()) {
    scratch_ = root->gameObject()->GetComponentsInChildren<MeshRenderer>(true);
    for (MeshRenderer* r : scratch_) {
      const Mesh* m = r->mesh.get();
      const bool included = m && r->gameObject()->ActiveInHierarchy();
      const auto first = static_cast<uint32_t>(mesh_->vertices.size());
      // Parts that are not included are recorded too, so LayoutHolds notices when one is switched
      // on.
      parts_.push_back({r, m, m ? m->Version() : 0, included, first});
      if (!included) continue;
      mesh_->vertices.insert(mesh_->vertices.end(), m->vertices.begin(), m->vertices.end());
      // Indices shift by the part's first vertex: after a part of 24 vertices, index 2 becomes 26.
      for (uint32_t i : m->indices) mesh_->indices.push_back(first + i);
      if (hideModel) r->SetEnabled(false);
    }
  }
  mesh_->MarkChanged();
}

void PoseBaker::Bake() {
  if (!LayoutHolds()) Rebuild();
  Transform* root = model.Get();
  if (!root || parts_.empty()) return;
  const Matrix4 toModel = glm::inverse(root->LocalToWorldMatrix());
  for (const Part& p : parts_) {
    if (!p.included) continue;
    MeshRenderer* r = p.renderer.Get();
    const Matrix4 m = toModel * r->transform()->LocalToWorldMatrix();
    // Normals go through the inverse transpose, so a stretched part keeps them perpendicular.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const Color tint = r->sharedMaterial ? r->sharedMaterial->Color() : Color{1, 1, 1, 1};
    const std::vector<Vertex>& src = p.mesh->vertices;
    Vertex* out = mesh_->vertices.data() + p.firstVertex;
    for (size_t i = 0; i < src.size(); ++i) {
      const Vertex& v = src[i];
      out[i].position = Vector3(m * Vector4(v.position, 1));
      const Vector3 nv = n * v.normal;
      const float len2 = glm::dot(nv, nv);
      // A normal too short to divide by its length keeps its source value.
      out[i].normal = len2 > 1e-20f ? nv / std::sqrt(len2) : v.normal;
      out[i].uv = v.uv;
      out[i].color = v.color * tint;
    }
  }
  mesh_->MarkVerticesChanged();
}

}  // namespace engine
