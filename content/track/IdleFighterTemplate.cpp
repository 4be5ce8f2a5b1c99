// The idle fighter: the squad's fighter rig, standing still facing the squad, armed by its type
// with the weapon models the idle rules switch between.

#include <string>
#include <vector>

#include "content/TemplateFields.h"
#include "content/level/PieceLook.h"
#include "content/track/PieceTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/runner/Char2048.h"
#include "game/runner/Collect2048.h"

namespace content::pieces {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

const Color kInk{0.14f, 0.14f, 0.22f, 1};
const Color kSteel{0.72f, 0.76f, 0.86f, 1};

// Gun1: the squad's rifle; Gun2: the enemy shooters' stubby blaster; Gun3: the heavy cannon of
// the finish battle; Sword: the melee fighters' blade. Shared by every fighter.
MeshPtr Gun1Mesh() {
  static const MeshPtr m = Mesh::Combine({
      {Mesh::Box({0.14f, 0.16f, 0.6f}), Mesh::Place({0, 0, 0.15f}), {0.25f, 0.55f, 1.0f, 1}},
      {Mesh::Cylinder(0.045f, 0.3f, 8), Mesh::Place({0, 0.02f, 0.56f}, {90, 0, 0}), kInk},
      {Mesh::Box({0.08f, 0.2f, 0.1f}), Mesh::Place({0, -0.14f, 0.02f}), kInk},
  });
  return m;
}
MeshPtr Gun2Mesh() {
  static const MeshPtr m = Mesh::Combine({
      {Mesh::Box({0.2f, 0.2f, 0.34f}), Mesh::Place({0, 0, 0.08f}), {0.95f, 0.3f, 0.35f, 1}},
      {Mesh::Cylinder(0.08f, 0.2f, 8, Mesh::Shading::Flat), Mesh::Place({0, 0, 0.32f}, {90, 0, 0}), kInk},
      {Mesh::Box({0.09f, 0.2f, 0.1f}), Mesh::Place({0, -0.15f, -0.02f}), kInk},
  });
  return m;
}
MeshPtr Gun3Mesh() {
  static const MeshPtr m = Mesh::Combine({
      {Mesh::Box({0.24f, 0.24f, 0.8f}), Mesh::Place({0, 0, 0.2f}), {1.0f, 0.72f, 0.2f, 1}},
      {Mesh::Cylinder(0.1f, 0.36f, 10, Mesh::Shading::Flat), Mesh::Place({0, 0.02f, 0.74f}, {90, 0, 0}), kInk},
      {Mesh::Box({0.1f, 0.24f, 0.12f}), Mesh::Place({0, -0.2f, 0.0f}), kInk},
      {Mesh::Box({0.06f, 0.1f, 0.3f}), Mesh::Place({0, 0.17f, 0.15f}), kInk},
  });
  return m;
}
MeshPtr SwordMesh() {
  static const MeshPtr m = Mesh::Combine({
      {Mesh::Box({0.08f, 0.9f, 0.03f}), Mesh::Place({0, 0.55f, 0}), kSteel},
      {Mesh::Cone(0.06f, 0.14f, 4, Mesh::Shading::Flat), Mesh::Place({0, 1.07f, 0}), kSteel},
      {Mesh::Box({0.34f, 0.06f, 0.1f}), Mesh::Place({0, 0.08f, 0}), {1.0f, 0.8f, 0.25f, 1}},
      {Mesh::Cylinder(0.04f, 0.2f, 6), Mesh::Place({0, -0.05f, 0}), kInk},
  });
  return m;
}

GameObject* Weapon(const char* name, MeshPtr mesh, const Vector3& pos, const Vector3& euler, Transform* parent) {
  GameObject* go = Solid(name, std::move(mesh), Toon({1, 1, 1, 1}), pos, parent);
  go->transform()->SetLocalEulerAngles(euler);
  go->SetActive(false);
  return go;
}

void HideRigWeapons(Transform* t) {
  for (Transform* child : t->Children()) {
    if (child->gameObject()->Name() == "Weapon") child->gameObject()->SetActive(false);
    HideRigWeapons(child);
  }
}

void RegisterIdle() {
  Templates::Register(
      "IdleFighter",
      [](const Json& p, Transform* parent) {
        // The root is a seat that stays on the track; the fighter under it is what joins, and the
        // seat gives it a place to turn round in: it faces the oncoming squad until it joins.
        GameObject* seat = GameObject::Create("IdleFighter", parent);
        // Tagged like the fighter, so that tools that read the placed pieces see what it holds;
        // it has no volume, so no contact rule ever reads it.
        seat->SetTag("Collect2048");
        GameObject* go = Templates::Instantiate("Recruit", p, seat->transform());
        go->transform()->SetLocalEulerAngles({0, 180, 0});
        auto* member = go->GetComponent<Char2048>();
        auto* collect = go->GetComponent<Collect2048>();
        Transform* model = member->charactor.Get();
        if (GameObject* idleLabel = collect->textGO1.Get()) {
          // Towards the camera, which looks at the fighter's front while it waits.
          idleLabel->transform()->SetLocalPosition({0, 1.0f, 0.55f});
          idleLabel->transform()->SetLocalEulerAngles({0, 180, 0});
        }
        HideRigWeapons(model);
        // In the right hand, where the rig holds its own gun.
        const Vector3 hand{0.3f, 0.9f, 0.22f};
        collect->Gun1 = Weapon("Gun1", Gun1Mesh(), hand, {0, 0, 0}, model);
        collect->Gun2 = Weapon("Gun2", Gun2Mesh(), hand, {0, 0, 0}, model);
        collect->Gun3 = Weapon("Gun3", Gun3Mesh(), hand, {0, 0, 0}, model);
        collect->Sword = Weapon("Sword", SwordMesh(), hand + Vector3{0.05f, -0.15f, 0}, {-25, 0, -15}, model);
        return seat;
      },
      {{{"level", Kind::Integer, 1, 1 << 30}, {"type", Kind::Text, 0, 0, {"Player", "Teammate", "EnemyShoot", "EnemyMelee"}},
        {"onBase", Kind::Bool}}});
}

}  // namespace

void RegisterIdleFighter() { RegisterIdle(); }

}  // namespace content::pieces
