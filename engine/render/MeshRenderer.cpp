/*
 * Keeps enabled renderers and blob shadows in draw lists, each object remembering its own slot,
 * and gives a renderer a private material on demand.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderLists.h"

namespace engine {

// Copies at most once. After SetMaterial the given material counts as owned and is returned
// uncopied; with no material set, a default one is made.
Material* MeshRenderer::material() {
  if (!ownsMaterial_) {
    sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
    ownsMaterial_ = true;
  }
  return sharedMaterial.get();
}

void MeshRenderer::OnEnable() { RenderList<MeshRenderer>::Add(this, slot_); }
void MeshRenderer::OnDisable() {
  RenderList<MeshRenderer>::Remove(slot_, [](MeshRenderer* r) -> long& { return r->slot_; });
}
MeshRenderer::~MeshRenderer() { OnDisable(); }
const std::vector<MeshRenderer*>& MeshRenderer::Visible() { return RenderList<MeshRenderer>::Items(); }

void BlobShadow::OnEnable() { RenderList<BlobShadow>::Add(this, slot_); }
void BlobShadow::OnDisable() {
  RenderList<BlobShadow>::Remove(slot_, [](BlobShadow* r) -> long& { return r->slot_; });
}
BlobShadow::~BlobShadow() { OnDisable(); }
const std::vector<BlobShadow*>& BlobShadow::Visible() { return RenderList<BlobShadow>::Items(); }

}  // namespace engine
