#include "content/bullets/BulletTemplate.h"

#include <mutex>

#include "content/level/PieceLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/DataConfig.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"

namespace content {

using namespace engine;

namespace {

// Bullets meet receivers but never each other: hundreds are in flight at once.
constexpr int kProjectileLayer = 8;

// A skin: an unlit mesh (the shooter's colour tints it) with a fading trail behind it.
GameObject* Skin(const char* name, MeshPtr mesh, Transform* parent, float trailWidth, float trailTime, const Color& trailColor) {
  GameObject* go = Solid(name, std::move(mesh), Material::Create({1, 1, 1, 1}, Material::Shader::Unlit), {0, 0, 0}, parent);
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = trailTime;
  trail->startWidth = trailWidth;
  trail->endWidth = 0;
  trail->startColor = trailColor;
  trail->endColor = {trailColor.r, trailColor.g, trailColor.b, 0};
  go->SetActive(false);
  return go;
}

MeshPtr Star(int points) {
  std::vector<Mesh::Part> parts;
  const MeshPtr spike = Mesh::Cone(0.07f, 0.32f, 4, Mesh::Shading::Flat);
  for (int i = 0; i < points; ++i)
    parts.push_back({spike, Mesh::Place({0, 0, 0}, {0, 0, 360.0f * i / points})});
  parts.push_back({Mesh::Sphere(0.1f, 8, 5), Mesh::Place({0, 0, 0})});
  return Mesh::Combine(parts);
}

// Every bullet shows the same shapes (the material carries the shooter's colour), and a mesh never
// changes once made: the process builds them once, with its first bullet, and every run shares them.
struct BulletMeshes {
  MeshPtr pellet = Mesh::Sphere(0.15f, 10, 6);
  MeshPtr tracer = Mesh::Capsule(0.08f, 0.55f, 8, 2);
  MeshPtr stars[4] = {Star(5), Star(4), Star(6), Star(8)};
};

GameObject* BuildBullet(Transform* parent) {
  static const BulletMeshes meshes;
  GameObject* go = GameObject::Create("Bullet", parent);
  go->SetTag("Bullet");
  go->SetLayer(kProjectileLayer);
  auto* body = go->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* sphere = go->AddComponent<SphereCollider>();
  sphere->radius = 0.18f;
  sphere->isTrigger = true;

  Skin("Pellet", meshes.pellet, go->transform(), 0.2f, 0.12f, {1.0f, 0.95f, 0.7f, 0.9f});
  Skin("Tracer", meshes.tracer, go->transform(), 0.14f, 0.2f, {0.6f, 0.95f, 1.0f, 0.9f})
      ->transform()->SetLocalEulerAngles({90, 0, 0});
  GameObject* stars = GameObject::Create("Stars", go->transform());
  stars->SetActive(false);
  for (const MeshPtr& shape : meshes.stars) {
    GameObject* star = Skin("Star", shape, stars->transform(), 0.18f, 0.16f, {1.0f, 0.7f, 1.0f, 0.9f});
    star->SetActive(true);  // the group hides them; Init shows the chosen one
  }
  go->AddComponent<Bullet>();
  return go;
}

}  // namespace

void RegisterBulletTemplate() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    Templates::Register("RunBullet", [](const Json&, Transform* parent) { return BuildBullet(parent); }, TemplateSchema{});
  });
}

}  // namespace content
