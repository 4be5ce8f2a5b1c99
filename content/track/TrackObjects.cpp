#include "content/track/TrackObjects.h"

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "content/TemplateFields.h"
#include "content/level/PieceLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/ObtacleRotate.h"

namespace content {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

// Trigger volumes that must never swallow a press on the game.
constexpr int kIgnoreRaycastLayer = 2;

GameObject* Piece(const char* name, const char* tag, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetTag(tag);
  go->SetLayer(kIgnoreRaycastLayer);
  return go;
}

BoxCollider* Volume(GameObject* go, const Vector3& center, const Vector3& size) {
  auto* box = go->AddComponent<BoxCollider>();
  box->center = center;
  box->size = size;
  box->isTrigger = true;
  return box;
}

MeshPtr CoinStack() {
  static const MeshPtr mesh = [] {
    std::vector<Mesh::Part> parts;
    const Color gold{1.0f, 0.80f, 0.16f, 1}, rim{1.0f, 0.62f, 0.10f, 1};
    const MeshPtr coin = Mesh::Cylinder(0.34f, 0.1f, 14, Mesh::Shading::Flat);
    for (int i = 0; i < 4; ++i)
      parts.push_back({coin, Mesh::Place({0.02f * (i % 2), 0.06f + 0.11f * i, 0}),
                       i % 2 ? rim : gold});
    parts.push_back({Mesh::Cylinder(0.34f, 0.06f, 14, Mesh::Shading::Flat), Mesh::Place({0.35f, 0.36f, 0.1f}, {70, 0, 20}), gold});
    return Mesh::Combine(parts);
  }();
  return mesh;
}

// A chevron pointing +z (fast) or -z (slow), flat on the deck.
MeshPtr Chevron() {
  static const MeshPtr mesh = Mesh::Combine({
      {Mesh::Box({0.28f, 0.05f, 1.2f}), Mesh::Place({-0.38f, 0, 0}, {0, 45, 0})},
      {Mesh::Box({0.28f, 0.05f, 1.2f}), Mesh::Place({0.38f, 0, 0}, {0, -45, 0})},
  });
  return mesh;
}

void RegisterMoney() {
  Templates::Register(
      "Money",
      [](const Json&, Transform* parent) {
        GameObject* go = Piece("Money", "Money", parent);
        GameObject* stack = Solid("Coins", CoinStack(), Toon({1, 1, 1, 1}), {0, 0.15f, 0}, go->transform());
        stack->transform()->SetLocalEulerAngles({0, 25, 0});
        stack->AddComponent<BlobShadow>()->radius = 0.45f;
        Volume(go, {0, 0.6f, 0}, {1.0f, 1.2f, 1.0f});
        return go;
      },
      TemplateSchema{});
}

// Levels place many pieces of few sizes, and a mesh never changes once made: one mesh per kind
// and size serves every run.
MeshPtr SizedMesh(const char* kind, float width, float height, MeshPtr (*make)(float width, float height)) {
  return Mesh::Shared(kind, {width, height}, [&] { return make(width, height); });
}

// Bricks in alternating rows: a bright striped barrier, readable from far away.
MeshPtr WallMesh(float width, float height) {
  const Color red{1.0f, 0.38f, 0.42f, 1}, white{1, 1, 1, 1};
  const int rows = std::max(1, static_cast<int>(std::round(height / 0.4f)));
  const int columns = std::max(1, static_cast<int>(std::round(width / 0.5f)));
  const MeshPtr brick = Mesh::Box({width / columns - 0.04f, height / rows - 0.04f, 0.5f});
  std::vector<Mesh::Part> bricks;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const float x = (static_cast<float>(c) + 0.5f) * width / columns - 0.5f * width;
      bricks.push_back({brick,
                        Mesh::Place({x, (static_cast<float>(r) + 0.5f) * height / rows, 0}), (r + c) % 2 ? white : red});
    }
  return Mesh::Combine(bricks);
}

// A chequered strip across the deck.
MeshPtr LineMesh(float width, float /*height*/) {
  const MeshPtr square = Mesh::SharedBox({0.5f, 0.04f, 0.5f});
  std::vector<Mesh::Part> squares;
  const int n = static_cast<int>(width / 0.5f);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 2; ++j)
      squares.push_back({square, Mesh::Place({-0.5f * width + 0.25f + 0.5f * i, 0.02f, -0.25f + 0.5f * j}),
                         (i + j) % 2 ? Color{0.1f, 0.1f, 0.15f, 1} : Color{1, 1, 1, 1}});
  return Mesh::Combine(squares);
}

void RegisterWall() {
  Templates::Register(
      "Wall",
      [](const Json& p, Transform* parent) {
        const float width = NumberField(p, "width", 2.0f);
        const float height = NumberField(p, "height", 1.6f);
        GameObject* go = Piece("Wall", "Base", parent);
        Solid("baseGO", SizedMesh("Wall", width, height, WallMesh), Toon({1, 1, 1, 1}), {0, 0, 0}, go->transform());
        Volume(go, {0, 0.5f * height, 0}, {width, height, 0.5f});
        // Shots stop at a wall, as at any other piece in their way.
        go->AddComponent<ObtacleRotate>();
        return go;
      },
      {{{"width", Kind::Number, 0.5, 12}, {"height", Kind::Number, 0.3, 6}}});
}

void RegisterArrow(const char* name, bool fast) {
  Templates::Register(
      name,
      [name, fast](const Json&, Transform* parent) {
        GameObject* go = Piece(name, name, parent);
        const Color pad = fast ? Color{0.25f, 0.85f, 0.45f, 1} : Color{1.0f, 0.55f, 0.2f, 1};
        Solid("Pad", Mesh::SharedBox({2.6f, 0.06f, 3.2f}), Toon({pad.r * 0.6f + 0.4f, pad.g * 0.6f + 0.4f, pad.b * 0.6f + 0.4f, 1}),
              {0, 0.03f, 0}, go->transform());
        for (int i = 0; i < 3; ++i) {
          GameObject* c = Solid("Chevron", Chevron(), Material::Create(pad, Material::Shader::Unlit), {0, 0.08f, -0.9f + 0.9f * i},
                                go->transform());
          if (!fast) c->transform()->SetLocalEulerAngles({0, 180, 0});
        }
        Volume(go, {0, 0.75f, 0}, {2.6f, 1.5f, 3.2f});
        return go;
      },
      TemplateSchema{});
}

// A springboard: a tilted blue board on yellow springs with white chevrons pointing up the ramp.
void RegisterJumpPad() {
  Templates::Register(
      "JumpPad",
      [](const Json&, Transform* parent) {
        GameObject* go = Piece("JumpPad", "Jump", parent);
        GameObject* board = Solid("Board", Mesh::SharedBox({2.6f, 0.14f, 1.8f}), Toon({0.35f, 0.7f, 1.0f, 1}), {0, 0.32f, 0}, go->transform());
        board->transform()->SetLocalEulerAngles({-10, 0, 0});
        for (int i = 0; i < 2; ++i)
          Solid("Chevron", Chevron(), Material::Create({1, 1, 1, 1}, Material::Shader::Unlit), {0, 0.09f, -0.35f + 0.7f * i},
                board->transform())
              ->transform()->SetLocalScale({0.7f, 1, 0.5f});
        for (float x : {-1.0f, 1.0f})
          Solid("Spring", Mesh::SharedCylinder(0.16f, 0.4f, 10), Toon({1.0f, 0.85f, 0.25f, 1}), {x, 0.2f, 0.55f}, go->transform());
        Volume(go, {0, 0.75f, 0}, {2.6f, 1.5f, 1.8f});
        return go;
      },
      TemplateSchema{});
}

// A finish line across the deck with a banner arch: checkered floor, two posts.
void RegisterLine(const char* name, const char* tag, const Color& banner) {
  Templates::Register(
      name,
      [name, tag, banner](const Json& p, Transform* parent) {
        // Across the whole deck by default: a member running wide of a narrower line would never
        // reach the goal and the run would go on past it for ever.
        const float width = NumberField(p, "width", 12.0f);
        GameObject* go = Piece(name, tag, parent);
        Solid("Line", SizedMesh("Line", width, 0, LineMesh), Material::Create({1, 1, 1, 1}, Material::Shader::Unlit), {0, 0, 0},
              go->transform());
        static const MeshPtr post = Mesh::Cylinder(0.15f, 3.6f, 10);
        for (float x : {-0.5f * width - 0.2f, 0.5f * width + 0.2f}) Solid("Post", post, Toon({1, 1, 1, 1}), {x, 1.8f, 0}, go->transform());
        const MeshPtr arch = SizedMesh("Banner", width, 0, [](float w, float) -> MeshPtr { return Mesh::Box({w + 0.7f, 0.7f, 0.15f}); });
        Solid("Banner", arch, Toon(banner), {0, 3.4f, 0}, go->transform());
        Volume(go, {0, 1.0f, 0}, {width, 2.0f, 1.0f});
        return go;
      },
      {{{"width", Kind::Number, 1, 12}}});
}

}  // namespace

void RegisterTrackObjects() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterMoney();
    RegisterWall();
    RegisterArrow("ArrowFast", true);
    RegisterArrow("ArrowSlow", false);
    RegisterJumpPad();
    RegisterLine("RunGoal", "Goal", {1.0f, 0.4f, 0.6f, 1});
    RegisterLine("RunMinorGoal", "MinorGoal", {1.0f, 0.78f, 0.25f, 1});
  });
}

}  // namespace content
