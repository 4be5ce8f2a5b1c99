#include "content/crowddemo/Crowd.h"

#include "content/crowddemo/CrowdMover.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseBaker.h"

namespace content {

using namespace engine;

namespace {

/// The runner object both kinds share: its place in the crowd's motion and its trigger volume.
GameObject* RunnerBody(Transform* parent, CrowdMover& mover, const CrowdOptions& o) {
  GameObject* go = GameObject::Create(kCrowdRunnerName, parent);
  go->SetLayer(kCrowdLayer);
  go->transform()->SetLocalPosition({Random::Range(-o.halfWidth, o.halfWidth), 0, Random::Range(0.0f, o.depth)});
  mover.Add(go->transform(), o.speed + Random::Range(-o.speedSpread, o.speedSpread));
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0, 0.9f, 0};
  box->size = {0.7f, 1.8f, 0.5f};
  return go;
}

}  // namespace

PoseBaker* BuildCrowd(Transform* parent, const RunnerKit& kit, const CrowdOptions& o) {
  SetUpCrowdLayer();
  auto* mover = parent->gameObject()->AddComponent<CrowdMover>();
  mover->loopLength = o.loopLength;
  if (!o.baked) {
    for (int i = 0; i < o.count; ++i) CreateRunnerModel(RunnerBody(parent, *mover, o)->transform(), kit, Random::Value());
    return nullptr;
  }
  // The one animated model stands at the crowd's origin; its own renderers are switched off by
  // the baker, so only the runners show it.
  auto* baker = parent->gameObject()->AddComponent<PoseBaker>();
  baker->model = CreateRunnerModel(parent, kit)->transform();
  baker->Bake();
  const MaterialPtr look = Material::Toon({1, 1, 1, 1}, {1, 1, 1, 1}, {0.62f, 0.58f, 0.78f, 1});
  for (int i = 0; i < o.count; ++i) {
    GameObject* go = RunnerBody(parent, *mover, o);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = baker->SharedMesh();
    r->sharedMaterial = look;
    if (!o.tints.empty()) r->tint = o.tints[static_cast<size_t>(i) % o.tints.size()];
  }
  return baker;
}

}  // namespace content
