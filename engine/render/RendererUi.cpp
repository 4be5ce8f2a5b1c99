// The UI pass: root canvases by sorting order, each one's elements depth first in sibling order,
// all in one batch of quads drawn over the 3D scene.

#include <algorithm>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RendererImpl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

void CollectGraphics(Transform* t, std::vector<Graphic*>& out) {
  GameObject* go = t->gameObject();
  if (!go->ActiveInHierarchy() || go->IsDestroying()) return;
  for (const auto& c : go->Components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled() && !g->IsDestroying()) out.push_back(g);
  for (Transform* child : t->Children()) CollectGraphics(child, out);
}

/// The tint a button puts on `g` when `g` is its target graphic.
Color ButtonTint(const Graphic* g) {
  for (Transform* t = g->transform(); t; t = t->Parent()) {
    if (auto* b = t->gameObject()->GetComponent<Button>(); b && b->Enabled() && b->targetGraphic.Get() == g) return b->CurrentTint();
    if (t != g->transform()) break;  // the button sits on the image or on its parent
  }
  return {1, 1, 1, 1};
}

}  // namespace

void Renderer::Impl::DrawUi(int width, int height) {
  canvases.clear();
  for (const auto& go : World::Current().Objects()) {
    if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
    for (const auto& c : go->Components()) {
      if (typeid(*c) != typeid(Canvas)) continue;
      auto* canvas = static_cast<Canvas*>(c.get());
      if (canvas->Enabled() && canvas->IsRootCanvas()) canvases.push_back(canvas);
    }
  }
  if (canvases.empty()) return;
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  quads.clear();
  for (Canvas* canvas : canvases) {
    graphics.clear();
    CollectGraphics(canvas->transform(), graphics);
    // Canvas-local units to pixels: the canvas origin is the screen's centre.
    const float s = canvas->ScaleFactor();
    const Vector2 size = canvas->CanvasSize();
    const Matrix4 toScreen = glm::scale(Matrix4(1.0f), Vector3(s, s, 1)) * glm::translate(Matrix4(1.0f), Vector3(size * 0.5f, 0)) *
                             glm::inverse(canvas->transform()->LocalToWorldMatrix());
    for (Graphic* g : graphics) DrawGraphic(g, toScreen);
  }
  if (quads.empty()) return;
  SyncAtlas();
  UploadQuads(quads);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glUseProgram(quadProg);
  const Matrix4 mvp = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  glUniformMatrix4fv(quadMvp, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniform1i(quadAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.uiQuads += static_cast<int>(quads.size() / 4);
}

void Renderer::Impl::DrawGraphic(Graphic* g, const Matrix4& toScreen) {
  RectTransform* rt = g->rectTransform();
  if (!rt) return;
  const Rect r = rt->GetRect();
  const Vector2 size = r.Size();
  if (size.x <= 0 || size.y <= 0) return;
  const Matrix4 m = toScreen * g->transform()->LocalToWorldMatrix();
  const Vector2 centre = r.Center(), half = size * 0.5f;

  if (auto* label = dynamic_cast<Label*>(g)) {
    if (label->text.empty() || label->fontSize <= 0) return;
    const int a = static_cast<int>(label->alignment);
    TextStyle style;
    style.size = label->fontSize;
    style.face = label->bold ? FontFace::Bold : FontFace::Regular;
    style.horizontal = a % 3;
    style.vertical = a / 3;
    style.wrap = label->wordWrap;
    glyphs.clear();
    TextLayout::Layout(label->text, style, r.min, r.max, glyphs);
    QuadStyle qs;
    qs.color = label->color;
    qs.kind = kQuadAtlas;
    if (label->outlineWidth > 0 && label->outlineColor.a > 0) {
      qs.color2 = label->outlineColor;
      qs.shapeParam = std::min(0.45f, label->outlineWidth / label->fontSize * GlyphAtlas::kBase / (2.0f * GlyphAtlas::kPad));
    }
    for (const GlyphQuad& q : glyphs) PushQuad(quads, m, q.min, q.max, q.uvMin, q.uvMax, centre, half, qs);
    return;
  }

  auto* image = dynamic_cast<Image*>(g);
  if (!image) return;
  QuadStyle qs;
  qs.color = image->color * ButtonTint(image);
  if (qs.color.a <= 0) return;
  Vector2 min = r.min, max = r.max;
  Vector2 uvMin{0, 0}, uvMax{0, 0};
  Vector2 shapeCentre = centre, shapeHalf = half;
  const AtlasGlyph* icon = image->sprite.empty() ? nullptr : GlyphAtlas::Get().Icon(image->sprite);
  if (icon) {
    // Icons keep their square shape, centred in the rect.
    const float side = std::min(size.x, size.y);
    min = centre - Vector2(side * 0.5f);
    max = centre + Vector2(side * 0.5f);
    shapeHalf = Vector2(side * 0.5f);
    uvMin = icon->uvMin;
    uvMax = icon->uvMax;
    qs.kind = kQuadAtlas;
  } else {
    qs.kind = image->shape == Image::Shape::RoundedRectangle ? kQuadRounded
              : image->shape == Image::Shape::Circle       ? kQuadCircle
                                                           : kQuadRect;
    qs.shapeParam = image->cornerRadius;
  }
  if (image->type == Image::Type::Filled) {
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    if (image->fillMethod == Image::FillMethod::Radial360) {
      qs.radialFill = fill;
      qs.radialCode = static_cast<float>(std::clamp(image->fillOrigin, 0, 3) + (image->fillClockwise ? 4 : 0));
    } else {
      // Cut the quad (and its atlas window) along the fill axis.
      const int axis = image->fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
      const bool fromMax = image->fillOrigin == 1;
      const float length = (max[axis] - min[axis]) * fill;
      if (fromMax) {
        const float cut = max[axis] - length;
        uvMin[axis] = glm::mix(uvMin[axis], uvMax[axis], (cut - min[axis]) / (max[axis] - min[axis]));
        min[axis] = cut;
      } else {
        const float cut = min[axis] + length;
        uvMax[axis] = glm::mix(uvMin[axis], uvMax[axis], (cut - min[axis]) / (max[axis] - min[axis]));
        max[axis] = cut;
      }
    }
  }
  PushQuad(quads, m, min, max, uvMin, uvMax, shapeCentre, shapeHalf, qs);
}

}  // namespace engine
