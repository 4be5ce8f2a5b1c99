#include "content/track/GateTemplate.h"

#include <mutex>
#include <string>
#include <vector>

#include "content/TemplateFields.h"
#include "content/level/PieceLook.h"
#include "content/track/GateIcons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "game/level/DataConfig.h"
#include "game/level/Gameplay.h"
#include "game/runner/GateController.h"

namespace content {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

// Trigger volumes that must never swallow a press on the game.
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kHeight = 2.6f;   // top of the opening
constexpr float kOpening = 2.6f;  // width between the posts
// Texts and the icon stand a little in front of the glass, on the side the camera sees.
constexpr float kFront = -0.2f;

// The looks, made once: every gate's renderers take their own material over them.
struct GateLooks {
  TexturePtr gateUp, glassUp, gateDown, glassDown;
};

const GateLooks& Looks() {
  static const GateLooks looks = [] {
    GateLooks l;
    l.gateUp = Texture::Stripes({0.16f, 0.52f, 1.0f, 1}, {0.62f, 0.92f, 1.0f, 1}, 6, 64);
    l.gateDown = Texture::Stripes({1.0f, 0.22f, 0.30f, 1}, {1.0f, 0.74f, 0.70f, 1}, 6, 64);
    l.glassUp = Texture::VerticalGradient({0.45f, 0.82f, 1.0f, 0.78f}, {0.16f, 0.46f, 1.0f, 0.55f});
    l.glassDown = Texture::VerticalGradient({1.0f, 0.55f, 0.55f, 0.78f}, {0.95f, 0.16f, 0.24f, 0.55f});
    return l;
  }();
  return looks;
}

// Two posts and a beam over them, in one mesh so one texture covers the frame.
MeshPtr FrameMesh() {
  static const MeshPtr mesh = [] {
    const float half = 0.5f * kOpening + 0.16f;
    const MeshPtr post = Mesh::Box({0.32f, kHeight, 0.32f});
    return Mesh::Combine({
        {post, Mesh::Place({-half, 0.5f * kHeight, 0})},
        {post, Mesh::Place({half, 0.5f * kHeight, 0})},
        {Mesh::Box({kOpening + 0.64f, 0.36f, 0.36f}), Mesh::Place({0, kHeight + 0.1f, 0})},
    });
  }();
  return mesh;
}

// Theme4 runs towards a camera that watches the squad from ahead: the gate's texts and icon move
// to the other side of the glass and turn round, so they read the right way from there.
class GateFacing : public Behaviour {
 public:
  std::vector<Ref<Transform>> faces;

  void Start() override {
    if (Kelvana::Gameplay::typeTheme() != TypeTheme::Theme4) return;
    for (const Ref<Transform>& face : faces) {
      Transform* t = face.Get();
      if (!t) continue;
      const Vector3 p = t->LocalPosition();
      t->SetLocalPosition({p.x, p.y, -p.z});
      t->SetLocalEulerAngles({0, 180, 0});
    }
  }
};

std::vector<std::string> GateKindNames() {
  std::vector<std::string> names;
  for (int i = 0; i <= static_cast<int>(TypeGate::DownMonth); ++i) names.emplace_back(Tuning::Name(static_cast<TypeGate>(i)));
  return names;
}

TextMesh* GateText(const char* name, Transform* parent, float y, float size, const Color& outline) {
  TextMesh* t = Label(parent, "", {0, y, kFront}, size);
  t->gameObject()->SetName(name);
  t->outlineColor = outline;
  t->outlineWidth = 0.07f;
  return t;
}

GameObject* BuildGate(const Json& p, Transform* parent) {
  TypeGate kind = TypeGate::Lvx2;
  Tuning::Parse(TextField(p, "typeGate", "Lvx2"), kind);  // the level file has checked the name
  const GateLooks& looks = Looks();

  GameObject* go = GameObject::Create("Gate", parent);
  go->SetTag("Gate");
  go->SetLayer(kIgnoreRaycastLayer);
  auto* gate = go->AddComponent<GateController>();
  gate->typeGate = kind;
  gate->isMoving = BoolField(p, "isMoving", false);
  gate->gateColorUp = looks.gateUp;
  gate->gateColorDown = looks.gateDown;
  gate->glassColorUp = looks.glassUp;
  gate->glassColorDown = looks.glassDown;
  gate->up = {0.35f, 1.0f, 0.45f, 1};
  gate->down = {1.0f, 0.32f, 0.32f, 1};

  auto* box = go->AddComponent<BoxCollider>();
  box->center = {0, 0.5f * kHeight, 0};
  box->size = {kOpening, kHeight, 0.4f};
  box->isTrigger = true;
  gate->boxCollider = box;

  GameObject* frame = Solid("Frame", FrameMesh(), Material::Create({1, 1, 1, 1}), {0, 0, 0}, go->transform());
  frame->AddComponent<BlobShadow>()->radius = 0.9f;
  gate->rendererGate = frame->GetComponent<MeshRenderer>();
  GameObject* glass = Solid("Glass", Mesh::SharedBox({kOpening, kHeight, 0.06f}), Material::Create({1, 1, 1, 1}, Material::Shader::Transparent),
                            {0, 0.5f * kHeight, 0}, go->transform());
  gate->rendererGlass = glass->GetComponent<MeshRenderer>();

  const bool bad = GateController::IsDownGate(kind);
  const Color outline = bad ? Color{0.45f, 0.05f, 0.12f, 1} : Color{0.05f, 0.18f, 0.5f, 1};
  GameObject* icon = GameObject::Create("Icon", go->transform());
  icon->transform()->SetLocalPosition({0, 1.3f, kFront});
  auto* sprite = icon->AddComponent<SpriteRenderer>();
  sprite->size = {1.1f, 1.1f};
  gate->spriteRenderer = sprite;
  // The level gates' rows carry a short sign ("x2", "/2") and no icon: it fills the glass. The
  // others name their effect above the icon.
  const bool sign = kind == TypeGate::Lvx2 || kind == TypeGate::LvDiv2;
  gate->textEff = sign ? GateText("Text", go->transform(), 1.3f, 1.3f, outline) : GateText("Text", go->transform(), 2.1f, 0.4f, outline);
  gate->fireRate = GateText("FireRate", go->transform(), 0.4f, 0.7f, outline);
  go->AddComponent<GateFacing>()->faces = {icon->transform(), gate->textEff->transform(), gate->fireRate->transform()};
  return go;
}

}  // namespace

void RegisterGateTemplate() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterGateIcons();
    Templates::Register("Gate", BuildGate, {{{"typeGate", Kind::Text, 0, 0, GateKindNames(), true}, {"isMoving", Kind::Bool}}});
  });
}

}  // namespace content
