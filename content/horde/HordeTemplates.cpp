#include "content/horde/HordeTemplates.h"

#include <mutex>

#include "content/TemplateFields.h"
#include "content/crowddemo/RunnerModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseBaker.h"
#include "engine/spline/SplineFollower.h"
#include "game/finish/EnemyControllerTheme4.h"
#include "game/finish/EnemyTheme4.h"

namespace content {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

// Volumes that must never swallow a press on the game.
constexpr int kIgnoreRaycastLayer = 2;
// The spawner places runners this far above the track; the figure stands on the track.
constexpr float kSpawnHeight = 0.46f;

GameObject* BuildRunner(Transform* parent) {
  GameObject* go = GameObject::Create("EnemyTheme4", parent);
  go->SetTag("Base");
  go->SetLayer(kIgnoreRaycastLayer);
  GameObject* body = GameObject::Create("Body", go->transform());
  body->SetLayer(kIgnoreRaycastLayer);
  body->transform()->SetLocalPosition({0, -kSpawnHeight, 0});
  auto* r = body->AddComponent<MeshRenderer>();
  // The horde reads as one foe: a red cast over the shared figure.
  r->tint = {1.0f, 0.55f, 0.5f, 1};
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0, 0.9f - kSpawnHeight, 0};
  box->size = {1.2f, 1.8f, 0.8f};
  auto* runner = go->AddComponent<EnemyControllerTheme4>();
  runner->meshFilter = r;
  runner->currentHealth = 2;
  runner->runSpeed = 10;
  runner->fastSpeed = 13;
  return go;
}

GameObject* BuildSpawner(const Json& p, Transform* parent) {
  GameObject* go = GameObject::Create("EnemyTheme4", parent);
  go->AddComponent<SplineFollower>()->speed = 0;
  go->AddComponent<PoseBaker>();
  auto* spawner = go->AddComponent<EnemyTheme4>();
  spawner->prefabEnemyFinish4 = "HordeRunner";
  spawner->delay = NumberField(p, "delay", 2);
  spawner->mountEnemy = static_cast<float>(IntField(p, "mountEnemy", 10));
  // One look for the whole horde (the spawner hands it out with the mesh), so the runners share a
  // single instanced draw.
  spawner->runnerMaterial = Material::Toon({1, 1, 1, 1}, {1, 1, 1, 1}, {0.55f, 0.45f, 0.7f, 1});
  spawner->skin = CreateRunnerModel(go->transform(), RunnerKit::Make())->transform();
  return go;
}

}  // namespace

void RegisterHordeTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    Templates::Register("HordeRunner", [](const Json&, Transform* parent) { return BuildRunner(parent); },
                        TemplateSchema{});
    Templates::Register("HordeSpawner", BuildSpawner,
                        {{{"delay", Kind::Number, 0, 600}, {"mountEnemy", Kind::Integer, 1, 100000}}});
  });
}

}  // namespace content
