// Bases, money boxes and turning obstacles: the pieces the squad shoots at.

#include <string>
#include <vector>

#include "content/TemplateFields.h"
#include "content/level/PieceLook.h"
#include "content/track/PieceParts.h"
#include "content/track/PieceTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/runner/BaseController.h"
#include "game/runner/Collect2048.h"
#include "game/runner/MoneyBox.h"
#include "game/runner/ObtacleRotate.h"
#include "game/runner/Obtacles.h"
#include "game/runner/effects/EffectBreak.h"
#include "game/runner/effects/SelfDestruct.h"
#include "game/runner/effects/Turners.h"

namespace content::pieces {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

// A base's block: its top is where what it carries stands.
constexpr float kBaseHeight = 1.2f;
const Vector3 kBaseSize{1.8f, kBaseHeight, 1.2f};
// What a base carries hangs from a seat half a unit above the deck, so that dropping it to the
// seat's local -0.5 lands it on the deck wherever the track runs.
constexpr float kSeatHeight = 0.5f;

const Color kInk{0.15f, 0.12f, 0.3f, 1};

Color KindColor(TypeObtacles kind) {
  switch (kind) {
    case TypeObtacles::Goal: return {1.0f, 0.78f, 0.2f, 1};
    case TypeObtacles::Enemy: return {0.92f, 0.3f, 0.38f, 1};
    case TypeObtacles::Normal: break;
  }
  return {0.42f, 0.58f, 1.0f, 1};
}

TypeObtacles KindOf(const std::string& name) {
  if (name == "Goal") return TypeObtacles::Goal;
  if (name == "Enemy") return TypeObtacles::Enemy;
  return TypeObtacles::Normal;
}

// A chunky pedestal: a coloured block with a white rim and a darker plinth, pivot at its foot so
// that a punch swells it upwards.
MeshPtr BaseMesh(const Color& c) {
  // One per colour, shared by every base of that kind in every run.
  return Mesh::Shared("Base", {c.r, c.g, c.b, c.a}, [&] {
    const Color dark{c.r * 0.6f, c.g * 0.6f, c.b * 0.7f, 1};
    return Mesh::Combine({
        {Mesh::Box({kBaseSize.x, 0.2f, kBaseSize.z}), Mesh::Place({0, 0.1f, 0}), dark},
        {Mesh::Box({kBaseSize.x - 0.16f, kBaseHeight - 0.35f, kBaseSize.z - 0.16f}),
         Mesh::Place({0, 0.2f + 0.5f * (kBaseHeight - 0.35f), 0}), c},
        {Mesh::Box({kBaseSize.x, 0.15f, kBaseSize.z}), Mesh::Place({0, kBaseHeight - 0.075f, 0}),
         {0.55f + 0.45f * c.r, 0.55f + 0.45f * c.g, 0.55f + 0.45f * c.b, 1}},
    });
  });
}

void RegisterBase() {
  Templates::Register(
      "Base",
      [](const Json& p, Transform* parent) {
        const TypeObtacles kind = KindOf(TextField(p, "typeObtacles", "Normal"));
        const int hp = IntField(p, "hp", 10);
        // The root stays; only the base object under it hides when it breaks, so the money on
        // the seat and the break effect at the root outlive it.
        GameObject* root = GameObject::Create("Obtacles", parent);
        root->SetTag("Base");
        GameObject* go = GameObject::Create("Base", root->transform());
        go->SetTag("Base");
        auto* base = go->AddComponent<BaseController>();
        base->typeObtacles = kind;
        Trigger(go, {0, 0.5f * kBaseHeight, 0}, kBaseSize);
        base->baseGO = Solid("baseGO", BaseMesh(KindColor(kind)), Toon({1, 1, 1, 1}), {0, 0, 0}, go->transform());
        base->baseGO->AddComponent<BlobShadow>()->radius = 1.1f;
        // On the face the squad (and the camera behind it) sees.
        TextMesh* label = Label(go->transform(), std::to_string(hp), {0, 0.55f * kBaseHeight, -0.5f * kBaseSize.z - 0.02f}, 0.62f);
        label->color = {1, 1, 1, 1};
        label->outlineColor = kInk;
        base->textMesh = label;
        GameObject* seat = GameObject::Create("Seat", root->transform());
        seat->transform()->SetLocalPosition({0, kSeatHeight, 0});
        if (kind == TypeObtacles::Goal) {
          GameObject* money = Templates::Instantiate("Money", Json::object(), seat->transform());
          money->transform()->SetLocalPosition({0, kBaseHeight - kSeatHeight, 0});
          base->money = money;
        }
        auto* settings = root->AddComponent<Obtacles>();
        settings->hp = hp;
        settings->baseController = base;
        return root;
      },
      {{{"hp", Kind::Integer, 1, 1e9, {}, true},
        {"typeObtacles", Kind::Text, 0, 0, {"Normal", "Goal", "Enemy"}, true},
        {"collect2048", Kind::Template}},
       [](GameObject* self, const std::string& field, GameObject* target) {
         if (field != "collect2048") return;
         // The fighter stays a sibling of the base's root (it must outlive the base); its own
         // root is its seat, half a unit up, and the fighter stands on the block's top.
         target->transform()->SetPosition(self->transform()->Position() + self->transform()->Up() * kSeatHeight);
         Collect2048* fighter = target->GetComponentInChildren<Collect2048>(true);
         if (!fighter) return;
         fighter->transform()->SetLocalPosition({0, kBaseHeight - kSeatHeight, 0});
         if (auto* base = self->GetComponentInChildren<BaseController>(true)) base->collect2048 = fighter;
       }});
}

// A gold crate with a coin on each face; when shot open it bursts into coins.
MeshPtr CrateMesh() {
  static const MeshPtr mesh = [] {
    const Color wood{1.0f, 0.72f, 0.2f, 1}, band{0.75f, 0.42f, 0.12f, 1}, coin{1.0f, 0.92f, 0.4f, 1};
    std::vector<Mesh::Part> parts{{Mesh::Box({1.1f, 1.1f, 1.1f}), Mesh::Place({0, 0, 0}), wood}};
    const MeshPtr hoop = Mesh::Box({1.14f, 0.14f, 1.14f});
    const MeshPtr face = Mesh::Cylinder(0.26f, 0.05f, 12, Mesh::Shading::Flat);
    for (float y : {-0.42f, 0.42f}) parts.push_back({hoop, Mesh::Place({0, y, 0}), band});
    for (float z : {-0.57f, 0.57f}) parts.push_back({face, Mesh::Place({0, 0, z}, {90, 0, 0}), coin});
    return Mesh::Combine(parts);
  }();
  return mesh;
}

void RegisterMoneyBox() {
  Templates::Register(
      "MoneyBox",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("MoneyBox", parent);
        go->SetTag("MoneyBox");
        go->SetLayer(kIgnoreRaycastLayer);
        auto* box = go->AddComponent<MoneyBox>();
        box->hp = IntField(p, "hp", 10);
        GameObject* crate = Solid("Crate", CrateMesh(), Toon({1, 1, 1, 1}), {0, 0.6f, 0}, go->transform());
        crate->transform()->SetLocalEulerAngles({0, 20, 0});
        crate->AddComponent<BlobShadow>()->radius = 0.7f;
        // Trigger volumes only: a member in the fast state smashes it rather than dying on it.
        Trigger(go, {0, 0.6f, 0}, {1.1f, 1.2f, 1.1f});
        GameObject* eff = GameObject::Create("BoxBurst", go->transform());
        eff->transform()->SetLocalPosition({0, 0.6f, 0});
        eff->SetLayer(kIgnoreRaycastLayer);
        Burst(eff, 26, {1.0f, 0.84f, 0.2f, 1}, {4, 8}, {0.2f, 0.36f}, 1.4f, ParticleSystem::StopAction::None);
        eff->AddComponent<EffectBreak>();
        eff->AddComponent<SelfDestruct>()->selfdestruct_in = 4;
        eff->SetActive(false);
        box->eff = eff;
        return go;
      },
      {{{"hp", Kind::Integer, 1, 1e9, {}, true}}});
}

// A striped drum with four fins, turning slowly: it swallows every shot.
MeshPtr DrumMesh() {
  static const MeshPtr mesh = [] {
    const Color grey{0.62f, 0.64f, 0.78f, 1}, stripe{1.0f, 0.86f, 0.3f, 1};
    std::vector<Mesh::Part> parts{{Mesh::Cylinder(0.5f, 1.8f, 8, Mesh::Shading::Flat), Mesh::Place({0, 0.9f, 0}), grey}};
    const MeshPtr band = Mesh::Cylinder(0.53f, 0.16f, 8, Mesh::Shading::Flat);
    const MeshPtr fin = Mesh::Box({0.12f, 1.4f, 0.5f});
    for (float y : {0.45f, 1.35f}) parts.push_back({band, Mesh::Place({0, y, 0}), stripe});
    for (int i = 0; i < 4; ++i)
      parts.push_back({fin, Mesh::Place({0, 0.9f, 0}, {0, 45.0f + 90.0f * i, 0}) * Mesh::Place({0, 0, 0.6f}),
                       {0.35f, 0.38f, 0.55f, 1}});
    return Mesh::Combine(parts);
  }();
  return mesh;
}

void RegisterObstacle() {
  Templates::Register(
      "Obstacle",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("ObtacleRotate", parent);
        go->SetTag("Obstacle");
        go->AddComponent<ObtacleRotate>();
        Trigger(go, {0, 1.0f, 0}, {1.4f, 2.0f, 1.4f});
        // The drum turns, its volume does not: a steady target whatever the angle.
        GameObject* drum = Solid("Drum", DrumMesh(), Toon({1, 1, 1, 1}), {0, 0, 0}, go->transform());
        drum->AddComponent<BlobShadow>()->radius = 0.8f;
        auto* round = drum->AddComponent<AutoRound>();
        round->speed = NumberField(p, "speed", 90);
        return go;
      },
      {{{"speed", Kind::Number, -1000, 1000}}});
}

}  // namespace

void RegisterBases() {
  RegisterBase();
  RegisterMoneyBox();
  RegisterObstacle();
}

}  // namespace content::pieces
