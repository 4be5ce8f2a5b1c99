/*
 * Enabling a text or sprite component enters it in the RenderList of its type, and disabling takes
 * it out; Visible returns that list.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/RenderLists.h"

namespace engine {

void TextMesh::OnEnable() { RenderList<TextMesh>::Add(this, slot_); }
// The lambda gives the list access to the private slot_.
void TextMesh::OnDisable() {
  RenderList<TextMesh>::Remove(slot_, [](TextMesh* t) -> long& { return t->slot_; });
}
// Leaves the list on destruction too, so no dangling pointer stays there.
TextMesh::~TextMesh() { OnDisable(); }
const std::vector<TextMesh*>& TextMesh::Visible() { return RenderList<TextMesh>::Items(); }

void SpriteRenderer::OnEnable() { RenderList<SpriteRenderer>::Add(this, slot_); }
void SpriteRenderer::OnDisable() {
  RenderList<SpriteRenderer>::Remove(slot_, [](SpriteRenderer* t) -> long& { return t->slot_; });
}
SpriteRenderer::~SpriteRenderer() { OnDisable(); }
const std::vector<SpriteRenderer*>& SpriteRenderer::Visible() { return RenderList<SpriteRenderer>::Items(); }

}  // namespace engine
