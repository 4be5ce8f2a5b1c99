// The UI pass: root canvases by sorting order, each one's elements depth first in sibling order,
// all in one batch of quads drawn over the 3D scene.

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RendererImpl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);  // an empty cut stays empty, never inside out
  return r;
}

/// The graphics under `t` in drawing order (depth first, sibling order), each with its rect and
/// its clip. Rects are worked out on the way down, from the parent's, by RectTransform's rule:
/// size = parentSize * (anchorMax - anchorMin) + sizeDelta, placed around the pivot. That keeps
/// the walk linear (asking each element for its rect would walk up to the canvas every time).
/// A mask's clip is its rect's screen bounding box cut by the clip of the masks above it.
struct GraphicWalk {
  const Matrix4& toScreen;
  std::vector<Renderer::Impl::PlacedGraphic>& out;
  std::vector<Rect>& masks;

  void Collect(Transform* t, const Rect& parentRect, bool isCanvas, int mask) {
    GameObject* go = t->gameObject();
    if (!go->ActiveInHierarchy() || go->IsDestroying()) return;
    Rect rect = isCanvas ? parentRect : Rect{};
    bool hasRect = isCanvas;
    if (!isCanvas)
      for (const auto& c : go->Components())
        if (auto* rt = dynamic_cast<RectTransform*>(c.get())) {
          const Vector2 size = parentRect.Size() * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
          rect = {-size * rt->pivot, size * (Vector2(1) - rt->pivot)};
          hasRect = true;
          break;
        }
    if (hasRect)
      if (auto* m = go->GetComponent<RectMask>(); m && m->Enabled()) mask = AddMask(t, rect, mask);
    if (hasRect)
      for (const auto& c : go->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled() && !g->IsDestroying()) out.push_back({g, rect, mask});
    for (Transform* child : t->Children()) Collect(child, rect, false, mask);
  }

  int AddMask(Transform* t, const Rect& rect, int outer) {
    const Matrix4 m = toScreen * t->LocalToWorldMatrix();
    Rect box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    const Vector2 corners[4] = {rect.min, {rect.min.x, rect.max.y}, rect.max, {rect.max.x, rect.min.y}};
    for (const Vector2& c : corners) {
      const Vector2 p = Vector2(m * Vector4(c, 0, 1));
      box.min = glm::min(box.min, p);
      box.max = glm::max(box.max, p);
    }
    if (outer >= 0) box = Intersect(box, masks[static_cast<size_t>(outer)]);
    masks.push_back(box);
    return static_cast<int>(masks.size()) - 1;
  }
};

/// The tint a button puts on `g` when `g` is its target graphic.
Color ButtonTint(const Graphic* g) {
  for (Transform* t = g->transform(); t; t = t->Parent()) {
    if (auto* b = t->gameObject()->GetComponent<Button>(); b && b->Enabled() && b->targetGraphic.Get() == g) return b->CurrentTint();
    if (t != g->transform()) break;  // the button sits on the image or on its parent
  }
  return {1, 1, 1, 1};
}

}  // namespace

void Renderer::Impl::CollectGraphics(Transform* root, const Rect& rootRect, const Matrix4& toScreen) {
  graphics.clear();
  GraphicWalk{toScreen, graphics, uiMasks}.Collect(root, rootRect, true, -1);
}

void Renderer::Impl::GatherUi() {
  uiQuads.clear();
  uiClips.clear();
  uiMasks.clear();
  canvases.clear();
  GatherWorldCanvases();  // under every screen canvas
  Canvas::RootCanvasesInDrawOrder(canvases);
  for (Canvas* canvas : canvases) {
    const CanvasFit fit = canvas->Fit();  // a root canvas covers its screen rect, centred on its origin
    // Canvas-local units to pixels: the canvas origin is the centre of its screen rect.
    const Matrix4 toScreen = glm::translate(Matrix4(1.0f), Vector3(fit.origin, 0)) *
                             glm::scale(Matrix4(1.0f), Vector3(fit.scale, fit.scale, 1)) *
                             glm::translate(Matrix4(1.0f), Vector3(fit.size * 0.5f, 0)) *
                             glm::inverse(canvas->transform()->LocalToWorldMatrix());
    CollectGraphics(canvas->transform(), {-fit.size * 0.5f, fit.size * 0.5f}, toScreen);
    for (const PlacedGraphic& pg : graphics) {
      const size_t first = uiQuads.size();
      GatherGraphic(pg.graphic, pg.rect, toScreen);
      if (uiQuads.size() == first || (!fit.letterboxed && pg.mask < 0)) continue;
      // Letterboxed canvases are clipped to their columns, masked widgets to their masks.
      Rect clip = fit.ScreenRect();
      if (pg.mask >= 0) clip = fit.letterboxed ? Intersect(clip, uiMasks[static_cast<size_t>(pg.mask)])
                                               : uiMasks[static_cast<size_t>(pg.mask)];
      if (!uiClips.empty() && uiClips.back().endVertex == first && uiClips.back().pixels.min == clip.min &&
          uiClips.back().pixels.max == clip.max)
        uiClips.back().endVertex = uiQuads.size();
      else
        uiClips.push_back({first, uiQuads.size(), clip});
    }
  }
}

void Renderer::Impl::SubmitUi(int width, int height) {
  if (uiQuads.empty()) return;
  SyncAtlas();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const Matrix4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  stats.uiQuads += static_cast<int>(uiQuads.size() / 4);
  if (uiClips.empty()) {
    DrawQuads(uiQuads, ortho);
    return;
  }
  // Letterboxed canvases are clipped to their columns, so what slides past a column's edge is
  // hidden there as it would be past a phone's, and masked widgets to their masks; everything
  // between them draws unclipped.
  PrepareQuads(uiQuads, ortho);
  size_t drawn = 0;
  for (const UiClip& clip : uiClips) {
    DrawQuadSpan(drawn, clip.firstVertex - drawn);
    const int x0 = static_cast<int>(std::floor(clip.pixels.min.x)), y0 = static_cast<int>(std::floor(clip.pixels.min.y));
    const int x1 = static_cast<int>(std::ceil(clip.pixels.max.x)), y1 = static_cast<int>(std::ceil(clip.pixels.max.y));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    DrawQuadSpan(clip.firstVertex, clip.endVertex - clip.firstVertex);
    glDisable(GL_SCISSOR_TEST);
    drawn = clip.endVertex;
  }
  DrawQuadSpan(drawn, uiQuads.size() - drawn);
}

void Renderer::Impl::GatherGraphic(Graphic* g, const Rect& r, const Matrix4& toScreen) {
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
    for (const GlyphQuad& q : glyphs) PushQuad(uiQuads, m, q.min, q.max, q.uvMin, q.uvMax, centre, half, qs);
    return;
  }

  auto* image = dynamic_cast<Image*>(g);
  if (!image) return;
  QuadStyle qs;
  qs.color = image->Shade(image->color * ButtonTint(image));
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
  PushQuad(uiQuads, m, min, max, uvMin, uvMax, shapeCentre, shapeHalf, qs);
}

}  // namespace engine
