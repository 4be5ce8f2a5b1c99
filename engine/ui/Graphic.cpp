/*
 * Relates drawable elements to the root canvas they lie on. The hierarchy is climbed to find that
 * canvas, a matrix takes the element's local space into the canvas's, and the canvas turns that
 * into screen pixels. ScreenCorners follows this path forwards; the hit tests run it backwards,
 * bringing the screen point into the element's own space.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

// Climbs on past the first canvas it meets, so the topmost one wins; `from` itself counts, and a
// null `from` gives null.
Canvas* RootCanvasOf(const Transform* from) {
  Canvas* found = nullptr;
  for (const Transform* t = from; t; t = t->Parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

Canvas* Graphic::RootCanvas() const { return RootCanvasOf(transform()); }

namespace {
Matrix4 ToCanvas(const Canvas* c, const Transform* t) {
  // With no canvas, world space takes the place of canvas space.
  if (!c) return t->LocalToWorldMatrix();
  return c->transform()->WorldToLocalMatrix() * t->LocalToWorldMatrix();
}
}  // namespace

Matrix4 Graphic::LocalToCanvas() const { return ToCanvas(RootCanvas(), transform()); }

bool RectContainsScreenPoint(const Canvas* c, const RectTransform* rt, const Vector2& screen) {
  if (!c || !rt) return false;
  return RectContainsScreenPoint(c, rt->transform(), rt->GetRect(), screen);
}

bool RectContainsScreenPoint(const Canvas* c, const Transform* t, const Rect& rect, const Vector2& screen) {
  if (!c) return false;
  // The bars beside a letterboxed column are not the canvas, as the edge of a phone is not.
  const CanvasFit fit = c->Fit();
  if (fit.letterboxed && !fit.ScreenRect().Contains(screen)) return false;
  // Inverting the whole matrix lets a turned or scaled element be tested against its plain,
  // axis-aligned rect.
  const Matrix4 inv = glm::inverse(ToCanvas(c, t));
  const Vector2 local = Vector2(inv * Vector4(fit.FromScreen(screen), 0, 1));
  return rect.Contains(local);
}

Color Image::Shade(const Color& c) const {
  if (!material || material->GetEffect() != UiMaterial::Effect::Grayscale) return c;
  // The weights add up to 1, so white stays white, while pure green becomes 0.587 grey; alpha
  // passes through.
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

bool Graphic::ScreenCorners(Vector2 out[4]) const {
  Canvas* c = RootCanvas();
  RectTransform* rt = rectTransform();
  // On false, `out` is left unwritten.
  if (!c || !rt) return false;
  const Rect r = rt->GetRect();
  const Matrix4 m = LocalToCanvas();
  const Vector2 local[4] = {{r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.max.x, r.max.y}, {r.max.x, r.min.y}};
  for (int i = 0; i < 4; ++i) out[i] = c->CanvasToScreen(Vector2(m * Vector4(local[i], 0, 1)));
  return true;
}

bool Graphic::ContainsScreenPoint(const Vector2& screen) const {
  return RectContainsScreenPoint(RootCanvas(), rectTransform(), screen);
}

}  // namespace engine
