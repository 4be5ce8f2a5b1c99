// Pieces that move on their own and cost a member who runs into them: the folding door and the
// spikes.

#include <string>
#include <vector>

#include "content/level/PieceLook.h"
#include "content/track/PieceParts.h"
#include "content/track/PieceTemplates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/CuaGapController.h"
#include "game/runner/SpikeAnimEvent.h"

namespace content::pieces {

using namespace engine;

namespace {

const Color kPost{1, 1, 1, 1};
const Color kDanger{1.0f, 0.34f, 0.38f, 1};
const Color kStripe{1.0f, 0.88f, 0.28f, 1};

// Moving volumes ride on a kinematic body, so that their motion is read like any mover's.
void Carrier(GameObject* go) {
  auto* body = go->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

// The leaf: a striped bar hinged on the right-hand post, standing up while open and swinging a
// quarter turn down across the track to shut.
constexpr float kHalfWidth = 2.7f;
constexpr float kHingeHeight = 0.7f;
constexpr float kLeafLength = 2 * kHalfWidth - 0.2f;

MeshPtr LeafMesh() {
  static const MeshPtr m = [] {
    std::vector<Mesh::Part> parts;
    const int n = 6;
    const MeshPtr slat = Mesh::Box({0.5f, kLeafLength / n - 0.02f, 0.3f});
    for (int i = 0; i < n; ++i)
      parts.push_back({slat, Mesh::Place({0, (i + 0.5f) * kLeafLength / n, 0}),
                       i % 2 ? kStripe : kDanger});
    return Mesh::Combine(parts);
  }();
  return m;
}

void RegisterFoldingDoor() {
  Templates::Register(
      "FoldingDoor",
      [](const Json&, Transform* parent) {
        GameObject* go = GameObject::Create("CuaGapController", parent);
        Carrier(go);
        for (float x : {-kHalfWidth - 0.25f, kHalfWidth + 0.25f})
          Solid("Post", Mesh::SharedCylinder(0.22f, 1.6f, 10), Toon(kPost), {x, 0.8f, 0}, go->transform());
        GameObject* hinge = GameObject::Create("Hinge", go->transform());
        hinge->transform()->SetLocalPosition({kHalfWidth, kHingeHeight, 0});
        GameObject* leaf = Solid("Leaf", LeafMesh(), Toon({1, 1, 1, 1}), {0, 0, 0}, hinge->transform());
        leaf->SetTag("Base");
        leaf->SetLayer(kIgnoreRaycastLayer);
        Trigger(leaf, {0, 0.5f * kLeafLength, 0}, {0.5f, kLeafLength, 0.3f});
        go->AddComponent<CuaGapController>()->cuagap = hinge->transform();
        return go;
      },
      TemplateSchema{});
}

// Spikes: a plate with blades that rest sunk below it; the first member on the plate starts
// their spring, up and down every two seconds from then on.
constexpr const char* kSpikeController = "Spikes";
constexpr float kSunk = -0.75f;
constexpr float kCycle = 2.0f;

void EnsureSpikeController() {
  auto& registry = AnimatorControllers::Current();
  if (registry.Has(kSpikeController)) return;
  AnimationClip spring;
  spring.length = kCycle;
  spring.Position("Blades", 0.0f, {0, kSunk, 0})
      .Position("Blades", 0.25f, {0, 0, 0})
      .Position("Blades", 0.9f, {0, 0, 0})
      .Position("Blades", 1.2f, {0, kSunk, 0})
      .Position("Blades", kCycle, {0, kSunk, 0});
  AnimatorController c;
  c.entryState = "Spring";
  c.AddState("Spring", spring);
  registry.Register(kSpikeController, c);
}

MeshPtr BladesMesh() {
  static const MeshPtr m = [] {
    std::vector<Mesh::Part> parts;
    const MeshPtr blade = Mesh::Cone(0.17f, 0.7f, 5, Mesh::Shading::Flat);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 2; ++j)
        parts.push_back({blade, Mesh::Place({-2.1f + 0.7f * i, 0.35f, -0.25f + 0.5f * j}),
                         {0.86f, 0.88f, 0.96f, 1}});
    return Mesh::Combine(parts);
  }();
  return m;
}

MeshPtr PlateMesh() {
  static const MeshPtr m = [] {
    std::vector<Mesh::Part> plate{{Mesh::Box({5.2f, 0.06f, 3.4f}), Mesh::Place({0, 0.03f, -0.6f}), {0.35f, 0.33f, 0.45f, 1}}};
    const MeshPtr mark = Mesh::Box({0.5f, 0.065f, 0.3f});
    for (int i = 0; i < 5; ++i) plate.push_back({mark, Mesh::Place({-2.0f + 1.0f * i, 0.035f, -2.1f}, {0, 30, 0}), kStripe});
    return Mesh::Combine(plate);
  }();
  return m;
}

void RegisterSpikes() {
  Templates::Register(
      "Spikes",
      [](const Json&, Transform* parent) {
        GameObject* go = GameObject::Create("Spikes", parent);
        go->SetLayer(kIgnoreRaycastLayer);
        Carrier(go);
        Solid("Plate", PlateMesh(), Toon({1, 1, 1, 1}), {0, 0, 0}, go->transform());
        GameObject* blades = Solid("Blades", BladesMesh(), Toon({1, 1, 1, 1}), {0, kSunk, 0}, go->transform());
        blades->SetTag("Base");
        blades->SetLayer(kIgnoreRaycastLayer);
        Trigger(blades, {0, 0.35f, 0}, {4.9f, 0.7f, 0.9f});
        // The plate reaches back before the blades, so they start as the squad steps on.
        Trigger(go, {0, 0.5f, -0.6f}, {5.2f, 1.0f, 3.4f});
        EnsureSpikeController();
        go->AddComponent<Animator>()->SetController(kSpikeController);
        go->AddComponent<SpikeAnimEvent>();
        return go;
      },
      TemplateSchema{});
}

}  // namespace

void RegisterMovingPieces() {
  RegisterFoldingDoor();
  RegisterSpikes();
}

}  // namespace content::pieces
