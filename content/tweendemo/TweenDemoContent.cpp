#include "content/tweendemo/TweenDemoContent.h"

#include <mutex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/services/TweenDemo.h"

namespace content {

namespace {

using namespace engine;

// The props stand on a row of pedestals; the camera looks at them from the front and a little
// above, leaving the lower half of the portrait screen to the buttons.
constexpr float kPropSpacing = 1.95f;
constexpr float kPropHeight = 1.5f;
const Vector3 kCameraPosition{0, 4.0f, -13.0f};
const Vector3 kCameraLookAt{0, 0.3f, 0};

MaterialPtr Toon(const Color& main) {
  const Color highlight = glm::mix(main, Color(1, 1, 1, 1), 0.8f);
  const Color shadow = glm::mix(main, Color(0.35f, 0.3f, 0.6f, 1), 0.55f);
  return Material::Toon(main, highlight, shadow);
}

GameObject* Solid(const char* name, Transform* parent, MeshPtr mesh, MaterialPtr material, const Vector3& pos,
                  const Vector3& euler = {0, 0, 0}) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalEulerAngles(euler);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->sharedMaterial = std::move(material);
  return go;
}

MeshPtr HeartMesh() {
  static MeshPtr mesh = [] {
    // Two rounded bars leaning together make the lobes and the point.
    const auto bar = Mesh::Capsule(0.4f, 1.25f, 24, 8);
    return Mesh::Combine({
        {bar, Mesh::Place({-0.22f, 0, 0}, {0, 0, 45})},
        {bar, Mesh::Place({0.22f, 0, 0}, {0, 0, -45})},
    });
  }();
  return mesh;
}

// A prop on its pedestal with its name on the ground in front. Returns the prop: the object the
// demo moves, placed at its resting point so the presets take it as their base.
Transform* Prop(const char* name, const char* caption, float x, MeshPtr mesh, const Color& color, Transform* parent) {
  GameObject* stand = Solid("Pedestal", parent, Mesh::Primitive(Mesh::PrimitiveType::Cylinder),
                            Toon({0.93f, 0.91f, 1.0f, 1}), {x, 0.15f, 0});
  stand->transform()->SetLocalScale({1.5f, 0.15f, 1.5f});
  GameObject* prop = Solid(name, parent, std::move(mesh), Toon(color), {x, kPropHeight, 0});
  prop->AddComponent<BlobShadow>()->radius = 0.6f;

  GameObject* label = GameObject::Create("Caption", parent);
  label->transform()->SetLocalPosition({x, 0.32f, -1.0f});
  label->transform()->SetLocalEulerAngles({60, 0, 0});  // lying back on the floor, towards the camera
  auto* text = label->AddComponent<TextMesh>();
  text->text = caption;
  text->fontSize = 0.27f;
  text->color = {1, 1, 1, 1};
  text->outlineColor = {0.22f, 0.18f, 0.42f, 1};
  text->outlineWidth = 0.05f;
  return prop->transform();
}

GameObject* UiNode(const char* name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>();
  return go;
}

Label* MakeLabel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, const std::string& text,
                 float fontSize, Color outline) {
  GameObject* go = UiNode(name, parent);
  go->GetComponent<RectTransform>()->Place(anchor, size, pos);
  auto* label = go->AddComponent<Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->outlineColor = outline;
  label->outlineWidth = 5;
  return label;
}

// A rounded button with an icon on its left and a caption.
Button* MakeButton(const char* name, Transform* parent, Vector2 pos, const char* caption, const char* icon, Color color,
                   Color ink) {
  GameObject* go = UiNode(name, parent);
  go->GetComponent<RectTransform>()->Place({0.5f, 0}, {440, 150}, pos);
  auto* image = go->AddComponent<Image>();
  image->color = color;
  image->shape = Image::Shape::RoundedRectangle;
  image->cornerRadius = 75;

  GameObject* shine = UiNode("Shine", go->transform());
  shine->GetComponent<RectTransform>()->Place({0.5f, 1}, {400, 54}, {0, -36});
  auto* shineImage = shine->AddComponent<Image>();
  shineImage->color = {1, 1, 1, 0.22f};
  shineImage->shape = Image::Shape::RoundedRectangle;
  shineImage->cornerRadius = 27;
  shineImage->raycastTarget = false;

  GameObject* iconGo = UiNode("Icon", go->transform());
  iconGo->GetComponent<RectTransform>()->Place({0, 0.5f}, {76, 76}, {78, 0});
  auto* iconImage = iconGo->AddComponent<Image>();
  iconImage->sprite = icon;
  iconImage->raycastTarget = false;

  MakeLabel("Caption", go->transform(), {0.5f, 0.5f}, {300, 150}, {40, 0}, caption, 58, ink);
  return go->AddComponent<Button>();
}

void BuildTweenDemo() {
  RenderSettings::Reset();
  RenderSettings& rs = RenderSettings::Current();
  rs.fogColor = {0.86f, 0.90f, 1.0f, 1};
  rs.fogStart = 20;
  rs.fogEnd = 60;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition(kCameraPosition);
  camGo->transform()->LookAt(kCameraLookAt);
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 45;
  cam->skyTopColor = {0.55f, 0.62f, 1.0f, 1};
  cam->skyHorizonColor = rs.fogColor;

  // Both roots are built inactive and woken once every reference is wired, so the demo's first
  // frame finds its props and buttons in place.
  GameObject* stageGo = GameObject::Create("Stage");
  stageGo->SetActive(false);
  Transform* stage = stageGo->transform();
  Solid("Floor", stage, Mesh::Plane(300, 300, 1), Material::Create({1.0f, 0.87f, 0.80f, 1}), {0, 0, 100});
  Transform* idle = Prop("Idle", "IDLE", -kPropSpacing, Mesh::Capsule(0.5f, 1.6f, 24, 8), {0.36f, 0.86f, 0.46f, 1}, stage);
  Transform* upDown = Prop("UpDown", "UP-DOWN", 0, Mesh::Sphere(0.62f, 32, 20), {0.32f, 0.64f, 1.0f, 1}, stage);
  Transform* heartBeat = Prop("HeartBeat", "HEARTBEAT", kPropSpacing, HeartMesh(), {1.0f, 0.34f, 0.42f, 1}, stage);

  GameObject* canvasGo = UiNode("TweenDemo", nullptr);
  canvasGo->SetActive(false);
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.5f;
  Transform* ui = canvasGo->transform();
  const Color titleInk{0.24f, 0.2f, 0.5f, 1};
  MakeLabel("Title", ui, {0.5f, 1}, {900, 120}, {0, -130}, "TWEEN PRESETS", 92, titleInk);
  MakeLabel("Hint", ui, {0.5f, 1}, {900, 70}, {0, -225}, "tap a button to play its motion", 44, titleInk)->bold = false;

  auto* demo = canvasGo->AddComponent<Kelvana::TweenDemo>();
  demo->idle = idle;
  demo->upDown = upDown;
  demo->heartBeat = heartBeat;
  demo->popIn = MakeButton("PopIn", ui, {-235, 560}, "POP IN", "plus", {0.30f, 0.80f, 0.42f, 1}, {0.08f, 0.40f, 0.16f, 1});
  demo->popOut = MakeButton("PopOut", ui, {235, 560}, "POP OUT", "minus", {1.0f, 0.62f, 0.22f, 1}, {0.55f, 0.28f, 0.04f, 1});
  demo->slomo = MakeButton("Slomo", ui, {-235, 360}, "SLOMO", "pause", {0.36f, 0.60f, 1.0f, 1}, {0.10f, 0.24f, 0.60f, 1});
  demo->shake = MakeButton("Shake", ui, {235, 360}, "SHAKE", "vibration", {0.74f, 0.46f, 1.0f, 1}, {0.34f, 0.16f, 0.60f, 1});

  stageGo->SetActive(true);
  canvasGo->SetActive(true);
}

}  // namespace

void RegisterTweenDemo() {
  // The scene registry is the process's, filled before runs start and not changed after.
  static std::once_flag once;
  std::call_once(once, [] { SceneAssets::Register("TweenDemo", BuildTweenDemo); });
}

}  // namespace content
