/*
 * Turns template names found in level data into game objects: squad members, bullets, goals, the
 * finish board and enemies. Small builders make a coloured mesh, a label or a numbered fighter,
 * and the registering functions wrap them in lambdas that run later, once per object built. A
 * lambda reads its numbers from the Json parameters with a fallback, while the schema registered
 * beside it states the accepted ranges. RegisterLevelPieces ties it together and also pulls in the
 * track pieces and the gate, which are defined elsewhere.
 */
#include "content/level/LevelPieces.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "content/level/PieceLook.h"
#include "content/track/GateTemplate.h"
#include "content/track/PieceTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace content {

using namespace engine;

GameObject* Solid(const std::string& name, MeshPtr mesh, MaterialPtr material, const Vector3& pos, Transform* parent,
                  const Vector3& scale) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  // Both pointers came in by value, so a caller that passes the same mesh many times, as the road
  // does for its deck, keeps its own.
  r->mesh = std::move(mesh);
  r->sharedMaterial = std::move(material);
  return go;
}

MaterialPtr Toon(const Color& c) {
  // The third colour is derived from the base and leans to blue: white gives 0.70, 0.65, 0.90, and
  // black still gets 0.15, 0.15, 0.30.
  return Material::Toon(c, {1, 1, 1, 1}, {c.r * 0.55f + 0.15f, c.g * 0.5f + 0.15f, c.b * 0.6f + 0.3f, 1});
}

// Returns the text component, not the object, so a caller can go on to turn it, as the enemy does.
TextMesh* Label(Transform* parent, const std::string& text, const Vector3& pos, float size) {
  GameObject* go = GameObject::Create("Label", parent);
  go->transform()->SetLocalPosition(pos);
  auto* t = go->AddComponent<TextMesh>();
  t->text = text;
  t->fontSize = size;
  t->outlineColor = {0.15f, 0.12f, 0.3f, 1};
  t->outlineWidth = 0.06f;
  return t;
}

// The fighters' colours by level: 2 red, 4 orange, 8 yellow, ... wrapping after purple.
namespace {
Color LevelColor(int level) {
  static const Color kColors[] = {{1.00f, 0.36f, 0.36f, 1}, {1.00f, 0.62f, 0.20f, 1}, {1.00f, 0.86f, 0.22f, 1},
                                  {0.36f, 0.86f, 0.42f, 1}, {0.30f, 0.62f, 1.00f, 1}, {0.72f, 0.44f, 1.00f, 1}};
  int step = 0;
  // Each halving is one step: 8 goes to 4, then 2, giving step 2, yellow. 128 takes six steps and
  // wraps to red. Levels below 2 count as 2.
  for (int v = std::max(level, 2); v > 2; v /= 2) ++step;
  return kColors[step % 6];
}

MeshPtr FighterMesh() {
  // Built on the first call and kept, so fighters and enemies share one mesh and differ by
  // material.
  static MeshPtr mesh = [] {
    const auto body = Mesh::Capsule(0.42f, 1.3f, 16, 5);
    const auto eye = Mesh::Sphere(0.085f, 8, 6);
    return Mesh::Combine({
        {body, Mesh::Place({0, 0.75f, 0})},
        {eye, Mesh::Place({-0.15f, 1.05f, 0.38f}), {0.12f, 0.12f, 0.18f, 1}},
        {eye, Mesh::Place({0.15f, 1.05f, 0.38f}), {0.12f, 0.12f, 0.18f, 1}},
    });
  }();
  return mesh;
}
}  // namespace

// A numbered fighter facing +z. Its box is exactly one unit wide, so that neighbours standing one
// unit apart touch within the contact offset and can merge.
GameObject* Fighter(const std::string& name, int level, Transform* parent) {
  GameObject* go = Solid(name, FighterMesh(), Toon(LevelColor(level)), {0, 0, 0}, parent);
  go->AddComponent<BlobShadow>()->radius = 0.6f;
  auto* box = go->AddComponent<BoxCollider>();
  // Half the height of 1.5, so the box stands on the fighter's origin. Its back face is at z
  // -0.45, just inside the label at -0.47.
  box->center = {0, 0.75f, 0};
  box->size = {1.0f, 1.5f, 0.9f};
  // On the back: the camera follows the squad from behind.
  Label(go->transform(), std::to_string(level), {0, 0.66f, -0.47f}, level >= 100 ? 0.44f : level >= 10 ? 0.6f : 0.8f);
  return go;
}

namespace {

using Kind = TemplateFieldKind;

// Bullets meet receivers but never each other (there are hundreds in flight).
constexpr int kProjectileLayer = 8;
// Trigger volumes that must not swallow presses.
constexpr int kIgnoreRaycastLayer = 2;

BoxCollider* Box(GameObject* go, const Vector3& center, const Vector3& size, bool trigger) {
  auto* box = go->AddComponent<BoxCollider>();
  box->center = center;
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

// A missing or non-numeric field gives the fallback. Ranges are not checked here; they stand in
// the template's schema.
int IntField(const Json& p, const char* name, int fallback) {
  const auto it = p.find(name);
  return it != p.end() && it->is_number() ? it->get<int>() : fallback;
}

// The upper bound, 1073741824, is the largest power of two a signed 32-bit int holds.
const TemplateField kLevelField{"level", Kind::Integer, 1, 1 << 30};

void RegisterSquadMember() {
  Templates::Register(
      "SquadMember",
      [](const Json& p, Transform* parent) {
        GameObject* go = Fighter("Char2048", IntField(p, "level", 2), parent);
        go->SetTag("2048");
        // Kinematic, so forces and gravity do not move the member; code sets its position.
        go->AddComponent<Rigidbody>()->isKinematic = true;
        return go;
      },
      {{kLevelField}});
}

void RegisterBullet() {
  Templates::Register(
      "Bullet",
      [](const Json&, Transform* parent) {
        const MeshPtr pellet = Mesh::Shared("Pellet", {}, [] { return Mesh::Sphere(0.16f, 10, 6); });
        GameObject* go = Solid("Bullet", pellet, Material::Create({1.0f, 0.95f, 0.4f, 1}, Material::Shader::Unlit), {0, 0, 0}, parent);
        go->SetTag("Bullet");
        go->SetLayer(kProjectileLayer);
        auto* body = go->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* sphere = go->AddComponent<SphereCollider>();
        // Equal to the pellet mesh's radius; change the two together, or hits will not match what
        // is seen.
        sphere->radius = 0.16f;
        sphere->isTrigger = true;
        return go;
      },
      {});
}

// Pass string literals for name and tag: the stored lambda keeps only the pointers and runs after
// this call has returned. The colour is copied.
void RegisterGoal(const char* name, const char* tag, const Color& color) {
  Templates::Register(
      name,
      [name, tag, color](const Json&, Transform* parent) {
        GameObject* go = Solid(name, Mesh::SharedBox({7.0f, 0.1f, 1.0f}), Material::Create(color, Material::Shader::Unlit), {0, 0.05f, 0}, parent);
        go->SetTag(tag);
        go->SetLayer(kIgnoreRaycastLayer);
        // As wide as the 7-unit road and 2 high, so a fighter crossing the thin strip passes
        // through the volume.
        Box(go, {0, 1.0f, 0}, {7.0f, 2.0f, 1.0f}, true);
        return go;
      },
      {});
}

// Slots one unit and a half apart with trigger volumes a little over one unit wide: a unit on
// its own slot is inside only its own slot's volume.
constexpr float kSlotSpacing = 1.6f;
// Neighbouring volumes are 0.4 apart. A one-unit fighter centred on its slot reaches 0.5 sideways
// and the next volume begins at 1.0, which leaves 0.5 of play.
constexpr float kSlotTrigger = 1.2f;

void RegisterFinishArea() {
  Templates::Register(
      "FinishArea",
      [](const Json& p, Transform* parent) {
        const int slots = IntField(p, "slots", 12);
        // Rows hold six at most; fewer slots make a single shorter row, still centred.
        const int columns = std::min(slots, 6);
        GameObject* go = Solid("Finish", Mesh::SharedBox({12.0f, 0.3f, 16.0f}), Toon({0.96f, 0.93f, 1.0f, 1}), {0, -0.15f, 0}, parent);
        GameObject* board = GameObject::Create("MergeChild", go->transform());
        // The deck's centre is 0.15 below its top, so this lifts the board onto the surface.
        board->transform()->SetLocalPosition({0, 0.15f, -4.0f});
        for (int i = 0; i < slots; ++i) {
          // With 12 slots, index 7 is column 1 of row 1: x is (1 - 2.5) * 1.6 = -2.4 and z is
          // -1.6. A part-filled last row starts at the left and is not centred.
          const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * kSlotSpacing;
          const float z = -static_cast<float>(i / columns) * kSlotSpacing;
          GameObject* slot = Solid("SlotFinish3", Mesh::SharedBox({1.4f, 0.06f, 1.4f}), Toon({0.55f, 0.85f, 0.6f, 1}), {x, 0.03f, z}, board->transform());
          slot->SetTag("Slot");
          slot->SetLayer(kIgnoreRaycastLayer);
          Box(slot, {0, 0.5f, 0}, {kSlotTrigger, 1.0f, kSlotTrigger}, true);
        }
        return go;
      },
      {{{"slots", Kind::Integer, 1, 60, {}, true}, {"halfWidth", Kind::Number, 1, 6.1}}});
}

void RegisterEnemy() {
  Templates::Register(
      "Enemy",
      [](const Json& p, Transform* parent) {
        const int level = IntField(p, "level", 2);
        GameObject* go = Solid("Enemy", FighterMesh(), Toon({0.45f, 0.35f, 0.5f, 1}), {0, 0, 0}, parent);
        go->SetTag("Enemy");
        // The shared mesh looks along +z, so half a turn faces it to the squad. The label on its
        // chest needs a half turn of its own to read from that side.
        go->transform()->SetLocalEulerAngles({0, 180, 0});
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.75f, 0};
        capsule->radius = 0.45f;
        capsule->height = 1.5f;
        // On the chest, which faces the oncoming squad and the camera behind it.
        Label(go->transform(), std::to_string(level), {0, 0.66f, 0.47f}, 0.7f)->transform()->SetLocalEulerAngles({0, 180, 0});
        return go;
      },
      {{kLevelField, {"type", Kind::Text, 0, 0, {"EnemyShoot", "EnemyMelee"}}}});
}

}  // namespace

void RegisterLevelPieces() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  // Callers arriving together wait here until the first has finished, so none goes on with a
  // half-filled registry.
  std::call_once(once, [] {
    RegisterTrackPieces();
    RegisterSquadMember();
    RegisterBullet();
    RegisterGateTemplate();
    RegisterGoal("Goal", "Goal", {1.0f, 1.0f, 1.0f, 1});
    RegisterGoal("MinorGoal", "MinorGoal", {1.0f, 0.85f, 0.3f, 1});
    RegisterFinishArea();
    RegisterEnemy();
  });
}

}  // namespace content
