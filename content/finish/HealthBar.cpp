#include "content/finish/HealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldCanvas.h"

namespace content {

using namespace engine;

namespace {
// Canvas units of the bar: wide and flat, with a thin dark border round the fill.
constexpr float kBarWidth = 100, kBarHeight = 16, kBorder = 3;

Image* Layer(const char* name, Transform* parent, const Color& color, float inset) {
  GameObject* go = GameObject::Create(name, parent);
  // Added here, not left to the image's Awake, which waits while the fighter is built inactive.
  RectTransform* rt = go->AddComponent<RectTransform>();
  auto* image = go->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = false;  // presses go through to the fighter
  image->shape = Image::Shape::RoundedRectangle;
  image->cornerRadius = 0.5f * kBarHeight - inset;
  rt->Stretch();
  rt->sizeDelta = {-2 * inset, -2 * inset};
  return image;
}
}  // namespace

HealthBarParts AddHealthBar(Transform* parent, float height, float width) {
  GameObject* go = GameObject::Create("HealthBar", parent);
  go->transform()->SetLocalPosition({0, height, 0});
  go->AddComponent<RectTransform>()->sizeDelta = {kBarWidth, kBarHeight};
  go->AddComponent<WorldCanvas>()->worldScale = width / kBarWidth;
  Layer("Back", go->transform(), {0.15f, 0.12f, 0.2f, 0.9f}, 0);
  Image* fill = Layer("Fill", go->transform(), {0.35f, 0.9f, 0.4f, 1}, kBorder);
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  go->SetActive(false);
  return {go, fill};
}

}  // namespace content
