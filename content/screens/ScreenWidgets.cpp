/*
 * Creates the widgets from which the screens and popups are assembled. Node makes the object and
 * places it; Panel and Text add one graphic to such a node, and the icon, button, coin and bar
 * helpers are compositions of these. The helpers return the part a screen is likely to wire, which
 * for a bar is the inner fill and for a button the component on its face.
 */
#include "content/screens/ScreenWidgets.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content::screens {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;

GameObject* ScreenRoot(const char* name) {
  GameObject* go = GameObject::Create(name);
  // Switched off before any component is added, so what the callers add stays dormant until they
  // call SetActive(true) after wiring.
  go->SetActive(false);
  go->AddComponent<RectTransform>()->Stretch();
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.5f;
  return go;
}

GameObject* Node(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->Place(anchor, size, pos);
  return go;
}

Image* Panel(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color color,
             Image::Shape shape, float radius, bool target) {
  auto* img = Node(name, parent, anchor, size, pos)->AddComponent<Image>();
  img->color = color;
  img->shape = shape;
  img->cornerRadius = radius;
  img->raycastTarget = target;
  return img;
}

Image* Icon(const char* name, engine::Transform* parent, Vector2 anchor, float size, Vector2 pos, const char* icon, Color color) {
  Image* img = Panel(name, parent, anchor, {size, size}, pos, color, Image::Shape::Rectangle);
  img->sprite = icon;
  return img;
}

engine::Label* Text(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                    const std::string& text, float fontSize, Color color, Color outline, float outlineWidth) {
  auto* label = Node(name, parent, anchor, size, pos)->AddComponent<engine::Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->outlineColor = outline;
  // A transparent outline also gets zero width: a caller that passes {0, 0, 0, 0} and leaves the
  // default width of 5 ends up with 0.
  label->outlineWidth = outline.a > 0 ? outlineWidth : 0;
  return label;
}

engine::Button* BigButton(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                          Color color, Color dark, const std::string& caption, float fontSize) {
  Image* face = Panel(name, parent, anchor, size, pos, color, Image::Shape::RoundedRectangle, size.y / 2, true);
  // Scales with the button's height: at 150 the shine is 54 tall and centred 36 below the top
  // edge, so it covers 9 to 63, with a corner radius of 27 for round ends.
  Panel("Shine", face->transform(), {0.5f, 1}, {size.x - 40, size.y * 0.36f}, {0, -size.y * 0.24f}, {1, 1, 1, 0.22f},
        Image::Shape::RoundedRectangle, size.y * 0.18f);
  Text("Caption", face->transform(), {0.5f, 0.5f}, size, {0, 0}, caption, fontSize, palette::kWhite, dark, 6);
  // Sits on the face because that is the panel made a pointer target; the shine is not one.
  return face->gameObject()->AddComponent<engine::Button>();
}

GameObject* Coin(const char* name, engine::Transform* parent, Vector2 anchor, float size, Vector2 pos) {
  Image* disc = Panel(name, parent, anchor, {size, size}, pos, palette::kGold, Image::Shape::Circle);
  Icon("CoinFace", disc->transform(), {0.5f, 0.5f}, size * 0.74f, {0, 0}, "coin", palette::kCoinFace);
  return disc->gameObject();
}

Image* Bar(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color fill) {
  Image* track = Panel(name, parent, anchor, size, pos, palette::kPanel, Image::Shape::RoundedRectangle, size.y / 2);
  // Inset by 6 at each end and 5 above and below, so a 500x44 bar gets a 488x34 fill. The size
  // must stay above 12x10 or nothing is left to fill.
  Image* bar = Panel("Fill", track->transform(), {0.5f, 0.5f}, {size.x - 12, size.y - 10}, {0, 0}, fill,
                     Image::Shape::RoundedRectangle, (size.y - 10) / 2);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0;
  // Hiding this image leaves the track visible, since the track is its parent.
  return bar;
}

}  // namespace content::screens
