/*
 * Builds a blocky runner from a kit of meshes and materials, together with the looping clip that
 * moves it. CreateRunnerModel hangs the parts on named pivots, and the clip addresses those pivots
 * by path from the object holding the Animator, so names and nesting must agree in both places.
 * The controller graph is built once and used by all models, while a kit is shared only by passing
 * it to several of them.
 */
#include "content/crowddemo/RunnerModel.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {

using namespace engine;

constexpr float kStride = 0.5f;  // seconds per running cycle (two steps)

GameObject* Part(const char* name, Transform* parent, const MeshPtr& mesh, const MaterialPtr& material, const Vector3& pos) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->sharedMaterial = material;
  return go;
}

Transform* Pivot(const char* name, Transform* parent, const Vector3& pos) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  return go->transform();
}

MaterialPtr Look(const Color& c) {
  // With a channel of c at 0.28 the second colour gets 0.28 * 0.3 + 0.7 = 0.784; the third lies
  // halfway between c and a violet.
  return Material::Toon(c, glm::mix(c, Color(1, 1, 1, 1), 0.7f), glm::mix(c, Color(0.35f, 0.3f, 0.6f, 1), 0.5f));
}

AnimationClip RunClip() {
  AnimationClip clip;
  clip.length = kStride;
  // Legs and arms swing in opposition; the hips rise at each push-off (twice a stride).
  const float swing[] = {38, 0, -38, 0, 38};
  for (int k = 0; k < 5; ++k) {
    // Keys fall at 0, 0.125, 0.25, 0.375 and 0.5 s; the first and last are equal, so the loop
    // closes without a jump.
    const float t = kStride * static_cast<float>(k) / 4;
    const float s = swing[k];
    clip.RotationEuler("Hips/LegL", t, {s, 0, 0}).RotationEuler("Hips/LegR", t, {-s, 0, 0});
    clip.RotationEuler("Hips/ArmL", t, {-1.2f * s, 0, 0}).RotationEuler("Hips/ArmR", t, {1.2f * s, 0, 0});
    // The 0.93 matches the height CreateRunnerModel gives the hips. Only their position is keyed,
    // so the lean set there remains.
    clip.Position("Hips", t, {0, k % 2 ? 1.0f : 0.93f, 0});
  }
  return clip;
}

}  // namespace

std::shared_ptr<const AnimatorGraph> RunnerController() {
  static const std::shared_ptr<const AnimatorGraph> graph = [] {
    AnimatorController c;
    c.AddState("Run", RunClip());
    return std::make_shared<const AnimatorGraph>("CrowdRunner", c);
  }();
  return graph;
}

RunnerKit RunnerKit::Make() {
  RunnerKit k;
  k.torso = Mesh::Box({0.5f, 0.62f, 0.3f});
  k.head = Mesh::Sphere(0.19f, 8, 6, Mesh::Shading::Flat);
  k.arm = Mesh::Box({0.13f, 0.56f, 0.14f});
  k.leg = Mesh::Box({0.18f, 0.78f, 0.2f});
  k.shoe = Mesh::Box({0.2f, 0.12f, 0.32f});
  k.shirt = Look({1.0f, 1.0f, 1.0f, 1});
  k.skin = Look({1.0f, 0.8f, 0.64f, 1});
  k.pants = Look({0.28f, 0.3f, 0.42f, 1});
  k.shoes = Look({0.15f, 0.15f, 0.18f, 1});
  return k;
}

GameObject* CreateRunnerModel(Transform* parent, const RunnerKit& kit, float phase) {
  GameObject* root = GameObject::Create("Runner", parent);
  Transform* hips = Pivot("Hips", root->transform(), {0, 0.93f, 0});
  hips->SetLocalEulerAngles({8, 0, 0});  // a runner leans into the stride
  Part("Torso", hips, kit.torso, kit.shirt, {0, 0.36f, 0});
  Part("Head", hips, kit.head, kit.skin, {0, 0.86f, 0.02f});
  for (const auto& [name, x] : {std::pair{"ArmL", -0.33f}, std::pair{"ArmR", 0.33f}}) {
    Transform* arm = Pivot(name, hips, {x, 0.62f, 0});
    Part("Arm", arm, kit.arm, kit.skin, {0, -0.25f, 0});
  }
  for (const auto& [name, x] : {std::pair{"LegL", -0.13f}, std::pair{"LegR", 0.13f}}) {
    // The leg box spans -0.79 to -0.01 on y below this pivot, so turning the pivot swings the leg
    // from the hip.
    Transform* leg = Pivot(name, hips, {x, 0, 0});
    Part("Leg", leg, kit.leg, kit.pants, {0, -0.4f, 0});
    Part("Shoe", leg, kit.shoe, kit.shoes, {0, -0.82f, 0.05f});
  }
  // Added once the pivots exist, so the clip's paths have something to find.
  auto* animator = root->AddComponent<Animator>();
  animator->SetController(RunnerController());
  animator->Play("Run", phase);
  return root;
}

void SetUpCrowdLayer() { Physics::IgnoreLayerCollision(kCrowdLayer, kCrowdLayer); }

}  // namespace content
