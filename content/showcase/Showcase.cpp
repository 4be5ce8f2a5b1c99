/*
 * Builds one demo scene in two halves, a 3D world and a UI laid over it, and registers the builder
 * under a scene name. World objects are mostly made through one helper that sets transform, mesh
 * and material, while UI elements stack small helpers, from a bare node up to images, icons,
 * labels and buttons. Motion comes from two small behaviours, a trail and looping particle
 * systems; the rest is placed once. The fighter mesh is built on first use and shared, and the
 * colour table is read by index, so its order decides what colour things get.
 */
#include "content/showcase/Showcase.h"

#include <array>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace content {

namespace {

using namespace engine;

// The palette of the fighters' levels: main, highlight and shadow colours.
struct Swatch {
  // Toon passes these to the material in this same order, and the table below fills them by
  // position, so reordering the fields would silently swap colours.
  Color main, highlight, shadow;
};
// Other code picks entries by position: the gates use 4 (blue) and 0 (red), the primitive rows
// start at 2 (yellow), and the five fighters take 0 to 4. Insert or reorder entries only with
// those uses in mind.
const std::array<Swatch, 6> kSwatches{{
    {{1.00f, 0.36f, 0.36f, 1}, {1.00f, 0.95f, 0.90f, 1}, {0.62f, 0.42f, 0.70f, 1}},  // red
    {{1.00f, 0.62f, 0.20f, 1}, {1.00f, 0.98f, 0.88f, 1}, {0.70f, 0.48f, 0.62f, 1}},  // orange
    {{1.00f, 0.86f, 0.22f, 1}, {1.00f, 1.00f, 0.92f, 1}, {0.72f, 0.58f, 0.60f, 1}},  // yellow
    {{0.36f, 0.86f, 0.42f, 1}, {0.95f, 1.00f, 0.92f, 1}, {0.40f, 0.56f, 0.70f, 1}},  // green
    {{0.30f, 0.62f, 1.00f, 1}, {0.92f, 0.97f, 1.00f, 1}, {0.46f, 0.46f, 0.78f, 1}},  // blue
    {{0.72f, 0.44f, 1.00f, 1}, {0.98f, 0.93f, 1.00f, 1}, {0.56f, 0.42f, 0.76f, 1}},  // purple
}};

MaterialPtr Toon(const Swatch& s) { return Material::Toon(s.main, s.highlight, s.shadow); }

// The position, angles and scale are local to the parent, so with no parent they are world values.
// The mesh and material come in by value, which lets a caller pass one pointer to many objects.
GameObject* Solid(const char* name, MeshPtr mesh, MaterialPtr material, const Vector3& pos, Transform* parent = nullptr,
                  const Vector3& euler = {0, 0, 0}, const Vector3& scale = {1, 1, 1}) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalEulerAngles(euler);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  // Moves only this function's own copies of the pointers; a caller that reuses its mesh or
  // material, as the rail and stripe loops do, still holds a valid one.
  r->mesh = std::move(mesh);
  r->sharedMaterial = std::move(material);
  return go;
}

/// Moves its object round a circle in the x-z plane.
class Orbit : public Behaviour {
 public:
  Vector3 centre{0, 0, 0};
  // Speed is in radians per second and phase is the starting angle in radians. At speed 2.6 a lap
  // takes about 2.4 seconds (6.28 / 2.6). The bob is the greatest rise or fall from the centre's
  // height.
  float radius = 1, speed = 2, phase = 0, bob = 0;
  // The position is worked out afresh from the time since start, not added up frame by frame, so
  // it doesn't drift and doesn't depend on the frame rate.
  void Update() override { Place(static_cast<float>(Time::TimeSinceStart())); }
  // Public so that the scene builder can put the object on its circle before the first Update.
  void Place(float t) {
    const float a = phase + t * speed;
    // The height uses twice the angle, so the object rises and falls twice in each lap. With a
    // centre height of 1.5 and a bob of 0.2 it stays between 1.3 and 1.7.
    transform()->SetPosition(centre + Vector3(std::cos(a) * radius, bob * std::sin(a * 2), std::sin(a) * radius));
  }
};

/// Turns its object about the vertical axis.
class Spin : public Behaviour {
 public:
  float degreesPerSecond = 90;
  // Unlike Orbit, this adds a step to the current rotation, so the turn carries on from the angle
  // the object was built with. Scaling by the frame time keeps the rate steady: 40 degrees per
  // second gives a full turn in 9 seconds.
  void Update() override { transform()->Rotate({0, degreesPerSecond * Time::DeltaTime(), 0}); }
};

/// The fighter model: a capsule body, eyes, and a blob shadow; one mesh for the whole body.
MeshPtr FighterMesh() {
  // The static is initialised on the first call and the same mesh is returned from then on, so
  // changing its contents would change each fighter that uses it.
  static MeshPtr mesh = [] {
    const auto body = Mesh::Capsule(0.42f, 1.3f, 20, 6);
    const auto eye = Mesh::Sphere(0.085f, 10, 6);
    const auto foot = Mesh::Sphere(0.18f, 12, 8);
    // Only the eyes name a colour of their own, which keeps them dark whatever swatch the
    // fighter's material has. They sit on the -z side, the side the camera looks from.
    return Mesh::Combine({
        {body, Mesh::Place({0, 0.75f, 0})},
        {eye, Mesh::Place({-0.15f, 1.05f, -0.38f}), {0.12f, 0.12f, 0.18f, 1}},
        {eye, Mesh::Place({0.15f, 1.05f, -0.38f}), {0.12f, 0.12f, 0.18f, 1}},
        {foot, Mesh::Place({-0.2f, 0.1f, 0}, {0, 0, 0}, {1, 0.6f, 1.3f})},
        {foot, Mesh::Place({0.2f, 0.1f, 0}, {0, 0, 0}, {1, 0.6f, 1.3f})},
    });
  }();
  return mesh;
}

// The level sets only the number and its size; the caller chooses the colour. The position is that
// of the feet, since the mesh, collider and label are all offset upwards from it.
GameObject* Fighter(int level, const Swatch& s, const Vector3& pos) {
  GameObject* go = Solid("Fighter", FighterMesh(), Toon(s), pos, nullptr, {0, 0, 0}, {1, 1, 1});
  go->SetTag("2048");
  go->AddComponent<BlobShadow>()->radius = 0.7f;
  auto* box = go->AddComponent<BoxCollider>();
  // Centre 0.75 and height 1.5 make the box run from the feet at 0 up to 1.5.
  box->center = {0, 0.75f, 0};
  box->size = {0.9f, 1.5f, 0.9f};
  GameObject* label = GameObject::Create("Number", go->transform());
  // Just in front of the collider's near face at -0.45, on the same side as the eyes, so the body
  // doesn't hide the number.
  label->transform()->SetLocalPosition({0, 0.66f, -0.47f});
  auto* text = label->AddComponent<TextMesh>();
  text->text = std::to_string(level);
  // More digits get a smaller font so the number stays on the body: 8 is drawn at 0.8, 32 at 0.6
  // and 512 at 0.44.
  text->fontSize = level >= 100 ? 0.44f : level >= 10 ? 0.6f : 0.8f;
  text->color = {1, 1, 1, 1};
  text->outlineColor = {0.15f, 0.12f, 0.3f, 1};
  text->outlineWidth = 0.05f;
  return go;
}

// ---------------------------------------------------------------------------------------------
// The 3D scene.

void BuildWorld() {
  // Comes before any setting is made, since a reset afterwards would discard the fog values below.
  RenderSettings::Reset();
  RenderSettings& rs = RenderSettings::Current();
  rs.fogColor = {0.78f, 0.90f, 1.0f, 1};
  rs.fogStart = 28;
  rs.fogEnd = 90;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 60;
  // The track floats over the sky: pale at the horizon, deepening below.
  cam->skyTopColor = {0.38f, 0.66f, 1.0f, 1};
  // The horizon matches the fog, so the distant track fades into the sky without a visible edge.
  // The track runs from z -10 to 190, well past the distance of 90 where the fog ends.
  cam->skyHorizonColor = rs.fogColor;
  cam->skyBottomColor = {0.32f, 0.50f, 0.98f, 1};
  camGo->AddComponent<CameraBrain>();

  // The live virtual camera frames the rows from behind and above; a second one waits.
  GameObject* focus = GameObject::Create("CameraFocus");
  // A point between the fighters (z about 4 to 5) and the primitive rows (z 13 and beyond). With
  // the follow offset below, the camera belongs at height 14.5 and z -5.9.
  focus->transform()->SetPosition({0, 0, 7.6f});
  GameObject* vcamGo = GameObject::Create("RunCamera");
  auto* vcam = vcamGo->AddComponent<VirtualCamera>();
  vcam->follow = focus->transform();
  vcam->lookAt = focus->transform();
  vcam->followOffset = {0, 14.5f, -13.5f};
  vcam->fieldOfView = 56;
  // Above FinishCamera's 10, and that camera's object is also switched off, so this is the view
  // shown.
  vcam->priority = 20;
  GameObject* finishCam = GameObject::Create("FinishCamera");
  finishCam->transform()->SetPosition({0, 20, -5});
  finishCam->AddComponent<VirtualCamera>()->priority = 10;
  finishCam->SetActive(false);

  // The track and its rails.
  Solid("Track", Mesh::Box({7.6f, 0.3f, 200}), Material::Toon({0.96f, 0.93f, 1.0f, 1}, {1, 1, 1, 1}, {0.74f, 0.72f, 0.88f, 1}), {0, -0.15f, 90});
  const auto rail = Material::Toon({1.0f, 0.52f, 0.70f, 1}, {1, 0.95f, 0.95f, 1}, {0.70f, 0.45f, 0.70f, 1});
  for (float x : {-4.0f, 4.0f}) Solid("Rail", Mesh::Box({0.45f, 0.6f, 200}), rail, {x, 0.1f, 90});
  // Stripes across the track every few metres: one mesh, one material, drawn in one call.
  const auto stripe = Material::Create({0.86f, 0.84f, 0.98f, 1});
  // The stripes are centred at 0.01 and 0.02 thick, so their tops lie at 0.02, just above the
  // track's surface at 0. Level with it, the two surfaces would flicker.
  const auto stripeMesh = Mesh::Box({7.6f, 0.02f, 0.5f});
  for (int i = 0; i < 40; ++i) Solid("Stripe", stripeMesh, stripe, {0, 0.01f, 20.0f + static_cast<float>(i) * 5});

  // Rows of toon-shaded primitives, one colour per row.
  const std::array<MeshPtr, 5> shapes{Mesh::Primitive(Mesh::PrimitiveType::Box), Mesh::Primitive(Mesh::PrimitiveType::Sphere),
                                      Mesh::Primitive(Mesh::PrimitiveType::Capsule), Mesh::Primitive(Mesh::PrimitiveType::Cylinder),
                                      Mesh::Primitive(Mesh::PrimitiveType::Cone)};
  const std::array<Vector3, 5> scales{Vector3(0.9f), Vector3(1.0f), Vector3(0.55f), Vector3(0.6f, 0.5f, 0.6f), Vector3(1.0f, 1.1f, 1.0f)};
  // The height of each shape's centre, matched by column with the shapes and scales above. A box
  // scaled to 0.9 needs 0.45 to rest on the track, so a changed scale needs its lift changed too.
  const std::array<float, 5> lift{0.45f, 0.5f, 0.55f, 0.5f, 0.55f};
  for (int row = 0; row < 4; ++row) {
    // One material serves the whole row. Starting at 2, the four rows come out yellow, green, blue
    // and purple; the remainder keeps the index in range if rows are added.
    const auto mat = Toon(kSwatches[static_cast<size_t>(row + 2) % kSwatches.size()]);
    for (int col = 0; col < 5; ++col) {
      const Vector3 pos{-2.8f + 1.4f * static_cast<float>(col), lift[static_cast<size_t>(col)], 13.0f + 2.6f * static_cast<float>(row)};
      GameObject* go = Solid("Primitive", shapes[static_cast<size_t>(col)], mat, pos, nullptr, {0, 25.0f * static_cast<float>(col), 0},
                             scales[static_cast<size_t>(col)]);
      auto* shadow = go->AddComponent<BlobShadow>();
      shadow->radius = 0.65f;
      // Measured from the object's centre, so the lift is taken off again: a box at 0.45 gets
      // -0.43, which puts its shadow at 0.02, level with the stripe tops.
      shadow->height = 0.02f - pos.y;  // on the track, under the shape's centre
    }
  }

  // Numbered fighters in front, in the colours of their levels.
  const std::array<int, 5> levels{2, 8, 32, 128, 512};
  // Odd positions stand half a unit further back, giving a zigzag line. The colour follows the
  // position in the line, not the level's value.
  for (int i = 0; i < 5; ++i)
    Fighter(levels[static_cast<size_t>(i)], kSwatches[static_cast<size_t>(i) % kSwatches.size()],
            {-2.8f + 1.4f * static_cast<float>(i), 0, 4.2f + (i % 2 ? 0.5f : 0.0f)});

  // Two gates: posts, a striped textured beam, a glass pane, an icon and a label.
  auto gate = [](const Vector3& pos, const Swatch& s, const Color& glassColor, const char* icon, const char* text, const Color& outline) {
    // All the parts are children of this root with local positions, so a gate is moved by its root
    // alone.
    GameObject* g = GameObject::Create("Gate");
    g->transform()->SetPosition(pos);
    const auto post = Toon(s);
    for (float x : {-1.45f, 1.45f})
      Solid("Post", Mesh::Primitive(Mesh::PrimitiveType::Cylinder), post, {x, 1.4f, 0}, g->transform(), {0, 0, 0}, {0.35f, 1.4f, 0.35f});
    // White, so that the colours of the striped texture show as they are.
    auto beam = Material::Create({1, 1, 1, 1});
    beam->SetMainTexture(Texture::Stripes(s.main, {1, 1, 1, 1}, 8, 64));
    Solid("Beam", Mesh::Box({3.3f, 0.5f, 0.4f}), beam, {0, 3.0f, 0}, g->transform());
    Solid("Glass", Mesh::Box({2.6f, 2.6f, 0.08f}), Material::Create(glassColor, Material::Shader::Transparent), {0, 1.4f, 0}, g->transform());
    GameObject* iconGo = GameObject::Create("Icon", g->transform());
    // The glass is 0.08 thick, so its near face is at -0.04; the icon and the label at -0.1 stand
    // clear in front of it.
    iconGo->transform()->SetLocalPosition({0, 2.0f, -0.1f});
    auto* sprite = iconGo->AddComponent<SpriteRenderer>();
    sprite->sprite = icon;
    sprite->size = {0.8f, 0.8f};
    GameObject* label = GameObject::Create("Label", g->transform());
    label->transform()->SetLocalPosition({0, 1.0f, -0.1f});
    auto* t = label->AddComponent<TextMesh>();
    t->text = text;
    t->fontSize = 0.95f;
    t->outlineColor = outline;
    t->outlineWidth = 0.07f;
  };
  // The gates sit side by side at x 1.8 and -1.8. Their posts, 1.45 either way, reach 3.25, inside
  // the track's edge at 3.8. The texts are display only; no component here acts on them.
  gate({1.8f, 0, 8.5f}, kSwatches[4], {0.35f, 0.65f, 1.0f, 0.28f}, "arrow_up", "x2", {0.1f, 0.25f, 0.6f, 1});
  gate({-1.8f, 0, 8.5f}, kSwatches[0], {1.0f, 0.35f, 0.4f, 0.28f}, "arrow_down", "-5", {0.55f, 0.08f, 0.15f, 1});

  // An unlit money box with a star sprite, turning.
  GameObject* box = Solid("MoneyBox", Mesh::Primitive(Mesh::PrimitiveType::Box), Material::Create({1.0f, 0.80f, 0.18f, 1}, Material::Shader::Unlit),
                          {2.7f, 0.4f, 6.4f}, nullptr, {0, -20, 0}, Vector3(0.75f));
  auto* boxShadow = box->AddComponent<BlobShadow>();
  boxShadow->radius = 0.75f;
  // The 0.4 repeats the box's own height above, so change both together.
  boxShadow->height = 0.02f - 0.4f;
  box->AddComponent<Spin>()->degreesPerSecond = 40;
  GameObject* coin = GameObject::Create("Coin", box->transform());
  // In the box's local space, where its face is at -0.5, so the star floats just off the face. As
  // a child it turns with the box.
  coin->transform()->SetLocalPosition({0, 0, -0.52f});
  auto* coinSprite = coin->AddComponent<SpriteRenderer>();
  coinSprite->sprite = "star";
  coinSprite->color = {1, 1, 1, 0.9f};
  coinSprite->size = {0.7f, 0.7f};

  // A bullet with a trail circling the fighters, and a confetti fountain.
  GameObject* bullet = Solid("Bullet", Mesh::Sphere(0.16f, 12, 8), Material::Create({1.0f, 0.95f, 0.4f, 1}, Material::Shader::Unlit), {0, 1, 0});
  auto* orbit = bullet->AddComponent<Orbit>();
  orbit->centre = {0, 1.5f, 6.3f};
  orbit->radius = 1.6f;
  orbit->speed = 2.6f;
  orbit->phase = -0.84f;  // half a second in (the default shot) it sweeps up the right side
  orbit->bob = 0.2f;
  // Moves the bullet from its build position onto the circle, to about (1.07, 1.3, 5.1), before
  // the trail is added, so the trail has no stray streak leading from the old place.
  orbit->Place(0);
  auto* trail = bullet->AddComponent<TrailRenderer>();
  // Half a second at 2.6 radians per second is 1.3 radians, so the trail covers about a fifth of
  // the circle.
  trail->time = 0.5f;
  trail->startWidth = 0.3f;
  trail->endWidth = 0.0f;
  trail->startColor = {1.0f, 0.85f, 0.2f, 0.9f};
  trail->endColor = {1.0f, 0.3f, 0.5f, 0.0f};

  auto fountain = [](const Vector3& pos, const Color& color, float rate) {
    GameObject* go = GameObject::Create("Particles");
    go->transform()->SetPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->duration = 2;
    ps->shape = ParticleSystem::Shape::Cone;
    ps->coneAngle = 22;
    ps->shapeRadius = 0.2f;
    ps->startSpeed = {6.0f, 8.5f};
    ps->startLifetime = {0.8f, 1.3f};
    ps->startSize = {0.22f, 0.4f};
    ps->startColor = color;
    ps->gravityModifier = 0.9f;
    ps->rateOverTime = rate;
    ps->bursts = {{0.0f, 25}};
    ps->endSize = 0.3f;
    ps->endAlpha = 0.0f;
    // Runs after all the settings, since the simulation uses them. Ninety steps of 1/60 make 1.5
    // seconds, longer than the longest lifetime of 1.3, so the opening burst has died away and the
    // steady flow is established.
    for (int i = 0; i < 90; ++i) ps->Simulate(1.0f / 60);  // start mid-flow rather than from nothing
  };
  // Two systems at the same spot mix two colours in one fountain, since each takes a single start
  // colour.
  fountain({-2.6f, 0.2f, 6.2f}, {0.35f, 0.85f, 1.0f, 1}, 40);
  fountain({-2.6f, 0.2f, 6.2f}, {1.0f, 0.45f, 0.75f, 1}, 24);
}

// ---------------------------------------------------------------------------------------------
// The UI over it.

GameObject* UiNode(const char* name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>();
  return go;
}

// The anchor is a fraction of the parent, with (0, 0) at bottom left and (1, 1) at top right, and
// the position is an offset from it to the element's centre. The coin panel, 300 wide at 190 from
// the left edge, spans 40 to 340.
Image* MakeImage(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color color,
                 Image::Shape shape = Image::Shape::RoundedRectangle, float radius = 24) {
  GameObject* go = UiNode(name, parent);
  // UiNode has already added the RectTransform, so the lookup finds one.
  go->GetComponent<RectTransform>()->Place(anchor, size, pos);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->shape = shape;
  img->cornerRadius = radius;
  return img;
}

Image* MakeIcon(const char* name, Transform* parent, Vector2 anchor, float size, Vector2 pos, const char* icon, Color color) {
  Image* img = MakeImage(name, parent, anchor, {size, size}, pos, color, Image::Shape::Rectangle);
  img->sprite = icon;
  // Icons lie on top of buttons; without this they would take the taps meant for the button under
  // them.
  img->raycastTarget = false;
  return img;
}

Label* MakeLabel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, const std::string& text, float fontSize,
                 Color color = {1, 1, 1, 1}, Label::Alignment align = Label::Alignment::MiddleCenter) {
  GameObject* go = UiNode(name, parent);
  go->GetComponent<RectTransform>()->Place(anchor, size, pos);
  auto* label = go->AddComponent<Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = align;
  return label;
}

// Goes on the image's own object, so that image is the area that takes taps. The button is
// returned for callers that set more on it, as the upgrade cards do.
Button* MakeButton(Image* image) { return image->gameObject()->AddComponent<Button>(); }

void BuildUi() {
  GameObject* canvasGo = UiNode("Canvas", nullptr);
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  // Zero scales by width alone: the layout is always 1080 units wide while its height varies with
  // the screen. That is why elements are anchored to the top or bottom edge rather than placed
  // from the middle.
  canvas->matchWidthOrHeight = 0;
  Transform* root = canvasGo->transform();
  const Color ink{0.16f, 0.14f, 0.32f, 1};
  const Color panel{0.12f, 0.10f, 0.28f, 0.55f};

  // Top bar: coins on the left, the level and its progress in the middle, settings on the right.
  Image* coins = MakeImage("Coins", root, {0, 1}, {300, 96}, {190, -90}, panel, Image::Shape::RoundedRectangle, 48);
  MakeImage("CoinBack", coins->transform(), {0, 0.5f}, {84, 84}, {48, 0}, {1.0f, 0.78f, 0.15f, 1}, Image::Shape::Circle);
  MakeIcon("CoinIcon", coins->transform(), {0, 0.5f}, 60, {48, 0}, "star", {1.0f, 0.95f, 0.6f, 1});
  // The text box runs from 98 to 278 within the 300-wide panel, just clear of the coin disc, which
  // ends at 90.
  MakeLabel("CoinText", coins->transform(), {0.5f, 0.5f}, {180, 90}, {38, 0}, "12.5K", 58, {1, 1, 1, 1}, Label::Alignment::MiddleLeft);

  Label* level = MakeLabel("Level", root, {0.5f, 1}, {420, 90}, {0, -88}, "LEVEL 12", 66);
  level->outlineColor = ink;
  level->outlineWidth = 5;
  Image* barBack = MakeImage("ProgressBack", root, {0.5f, 1}, {460, 34}, {0, -160}, panel, Image::Shape::RoundedRectangle, 17);
  Image* bar = MakeImage("Progress", barBack->transform(), {0.5f, 0.5f}, {448, 24}, {0, 0}, {0.45f, 0.95f, 0.45f, 1}, Image::Shape::RoundedRectangle, 12);
  // The fill settings below apply only to the Filled type. At 0.64, about 287 of the bar's 448
  // units show.
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.64f;

  Image* settings = MakeImage("Settings", root, {1, 1}, {104, 104}, {-90, -90}, panel, Image::Shape::Circle);
  MakeButton(settings);
  MakeIcon("Gear", settings->transform(), {0.5f, 0.5f}, 66, {0, 0}, "gear", {1, 1, 1, 1});
  Image* sound = MakeImage("Sound", root, {1, 1}, {104, 104}, {-90, -210}, panel, Image::Shape::Circle);
  MakeButton(sound);
  MakeIcon("SoundIcon", sound->transform(), {0.5f, 0.5f}, 62, {0, 0}, "sound", {1, 1, 1, 1});

  // A round timer: a ring with a radial fill and its number.
  Image* timerBack = MakeImage("TimerBack", root, {0, 1}, {150, 150}, {115, -260}, panel, Image::Shape::Circle);
  // Later siblings draw over earlier ones, so the order is backing, coloured disc, hole, then
  // number. Moving the disc after the hole would cover it.
  Image* timer = MakeImage("Timer", timerBack->transform(), {0.5f, 0.5f}, {130, 130}, {0, 0}, {1.0f, 0.55f, 0.25f, 1}, Image::Shape::Circle);
  timer->type = Image::Type::Filled;
  timer->fillMethod = Image::FillMethod::Radial360;
  timer->fillOrigin = 2;
  timer->fillAmount = 0.7f;
  // Covers the middle of the 130-wide disc, leaving a ring 17 units thick.
  MakeImage("TimerHole", timerBack->transform(), {0.5f, 0.5f}, {96, 96}, {0, 0}, {0.22f, 0.2f, 0.42f, 1}, Image::Shape::Circle);
  MakeLabel("TimerText", timerBack->transform(), {0.5f, 0.5f}, {96, 96}, {0, 0}, "7", 60);

  // Stars and hearts.
  for (int i = 0; i < 3; ++i)
    MakeIcon("Star", root, {0.5f, 1}, i == 1 ? 92.0f : 76.0f, {-100.0f + 100.0f * static_cast<float>(i), i == 1 ? -232.0f : -222.0f}, "star",
             i < 2 ? Color{1.0f, 0.84f, 0.2f, 1} : Color{1, 1, 1, 0.35f});

  // The play button and the tap hint.
  Image* play = MakeImage("PlayButton", root, {0.5f, 0}, {540, 140}, {0, 450}, {0.28f, 0.82f, 0.40f, 1}, Image::Shape::RoundedRectangle, 75);
  MakeButton(play);
  // The shine lies over the button, so it must let taps through to it.
  MakeImage("PlayShine", play->transform(), {0.5f, 1}, {500, 52}, {0, -34}, {1, 1, 1, 0.22f}, Image::Shape::RoundedRectangle, 26)->raycastTarget = false;
  Label* playText = MakeLabel("PlayText", play->transform(), {0.5f, 0.5f}, {520, 140}, {0, 0}, "TAP TO PLAY", 70);
  playText->outlineColor = {0.08f, 0.42f, 0.18f, 1};
  playText->outlineWidth = 6;
  MakeIcon("Hand", root, {0.5f, 0}, 120, {215, 345}, "hand", {1, 1, 1, 1});

  // Two upgrade cards: one affordable, one locked (not interactable, tinted grey).
  auto card = [&](float x, const char* icon, const char* title, const char* price, bool canBuy, Color accent) {
    // Cards are 400 wide and centred at -220 and 220, which leaves a gap of 40 between them.
    Image* c = MakeImage("Upgrade", root, {0.5f, 0}, {400, 270}, {x, 165}, {1, 1, 1, 0.96f}, Image::Shape::RoundedRectangle, 40);
    Button* b = MakeButton(c);
    // The same flag also picks the green or grey price pill and adds the lock, so the look and the
    // behaviour agree.
    b->interactable = canBuy;
    MakeImage("IconBack", c->transform(), {0.5f, 1}, {110, 110}, {0, -72}, accent, Image::Shape::Circle);
    MakeIcon("Icon", c->transform(), {0.5f, 1}, 72, {0, -72}, icon, {1, 1, 1, 1});
    MakeLabel("Title", c->transform(), {0.5f, 0.5f}, {380, 60}, {0, -8}, title, 44, ink);
    Image* pill = MakeImage("Price", c->transform(), {0.5f, 0}, {300, 80}, {0, 58}, canBuy ? Color{0.28f, 0.82f, 0.40f, 1} : Color{0.6f, 0.6f, 0.68f, 1},
                            Image::Shape::RoundedRectangle, 42);
    MakeIcon("Coin", pill->transform(), {0, 0.5f}, 56, {50, 0}, "coin", {1.0f, 0.85f, 0.2f, 1});
    Label* p = MakeLabel("PriceText", pill->transform(), {0.5f, 0.5f}, {200, 80}, {22, 0}, price, 50);
    p->outlineColor = {0, 0, 0, 0.35f};
    p->outlineWidth = 3;
    if (!canBuy) MakeIcon("Lock", c->transform(), {1, 1}, 64, {-48, -48}, "lock", {0.45f, 0.45f, 0.55f, 1});
  };
  card(-220, "bolt", "FIRE RATE", "500", true, {1.0f, 0.6f, 0.2f, 1});
  card(220, "sword", "DAMAGE", "2.4K", false, {0.9f, 0.35f, 0.45f, 1});
}

// The halves share no objects, so either can be changed or left out without touching the other.
void BuildShowcase() {
  BuildWorld();
  BuildUi();
}

}  // namespace

void RegisterShowcase() {
  // The scene registry is the process's, filled before runs start and not changed after.
  static std::once_flag once;
  // Repeated calls do nothing, and a call made on another thread meanwhile waits until the
  // registration is done. Only the builder function is handed over; no scene is built here.
  std::call_once(once, [] { SceneAssets::Register("EngineShowcase", BuildShowcase); });
}

}  // namespace content
