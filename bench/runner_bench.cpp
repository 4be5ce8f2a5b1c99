// A squad in full fire: 20 members with the spread and multi patterns at 20 volleys a second,
// so about 2,400 bullets leave and return to the pool every second, through the world's whole
// frame (member updates, bullet flight, physics, pool). Once the pool has grown to its working
// size the rules themselves allocate nothing per shot.
//
// Counters: allocs_per_frame counts heap allocations during the timed frames. Measured today:
// about 81 a frame, one for each of the 40 bullets taken and the 40 returned, all made where an
// object with children is activated or deactivated (the copy of its child list); none in the
// rules' own code. bullets_in_flight is how many bullets flew in the last frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/level/Gameplay.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"

#include "bench/support/CountingAllocator.h"

namespace {

constexpr int kMembers = 20;
constexpr int kBulletLayer = 8;

std::shared_ptr<const DataConfigSO> Tuning() {
  auto so = std::make_shared<DataConfigSO>();
  for (int level : {2, 4, 8, 16}) {
    ColorConfigByLevel row;
    row.level = level;
    row.health = 10;
    so->DataConfig.colorConfig.push_back(row);
  }
  so->DataConfig.range = 20;
  so->DataConfig.lifeTime = 1;
  so->DataConfig.fireRate = 20;
  so->DataConfig.baseCoeffDmg = 1;
  so->DataConfig.timeAnimTween = 0.2f;
  return so;
}

void RegisterBullet() {
  engine::Templates::Register("Bench/Bullet", [](const engine::Json&, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Bullet", parent);
    go->SetTag("Bullet");
    go->SetLayer(kBulletLayer);
    engine::GameObject* skin = engine::GameObject::Create("Skin", go->transform());
    skin->AddComponent<engine::MeshRenderer>();
    skin->AddComponent<engine::TrailRenderer>();
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.2f, 0.2f, 0.2f};
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    go->AddComponent<Bullet>();
    return go;
  });
}

void BM_SquadFiring(benchmark::State& state) {
  engine::Runtime world;
  RegisterBullet();
  engine::Physics::IgnoreLayerCollision(kBulletLayer, kBulletLayer);
  engine::Physics::IgnoreLayerCollision(kBulletLayer, 0);

  engine::GameObject* root = engine::GameObject::Create("Gameplay");
  root->SetActive(false);
  auto* gameplay = root->AddComponent<Kelvana::Gameplay>();
  gameplay->dataConfigSO = Tuning();
  gameplay->SetEnabled(false);  // the scene's own start (boot, level build, screens) is not measured
  engine::GameObject* runner = engine::GameObject::Create("Runner", root->transform());
  auto* pc = runner->AddComponent<PlayerController>();
  gameplay->playerController = pc;
  engine::GameObject* squadGo = engine::GameObject::Create("Squad", runner->transform());
  auto* squad = squadGo->AddComponent<ChildController>();
  pc->childController = squad;
  for (int i = 0; i < kMembers; ++i) {
    engine::GameObject* m = engine::GameObject::Create("M", squadGo->transform());
    // Within the track (|x| < 6.1); without colliders they never merge.
    m->transform()->SetLocalPosition({static_cast<float>(i - kMembers / 2) * 0.5f, 0, 0});
    auto* c = m->AddComponent<Char2048>();
    c->currentLevel = 2 << (i % 3);
    c->spreadShot = c->multiShot = true;
    engine::Transform* points[3];
    for (int k = 0; k < 3; ++k) {
      points[k] = engine::GameObject::Create("FirePos", m->transform())->transform();
      points[k]->SetLocalPosition({0.2f * static_cast<float>(k - 1), 0, 0.6f});
    }
    c->firePos = points[0];
    c->firePos1 = points[1];
    c->firePos2 = points[2];
  }
  engine::GameObject* poolGo = engine::GameObject::Create("BulletPool", root->transform());
  poolGo->SetActive(false);
  poolGo->AddComponent<BulletPool>()->prefab = "Bench/Bullet";
  poolGo->SetActive(true);
  root->SetActive(true);

  world.Frame(1.0 / 60);
  for (const auto& m : squad->listChar2048s) m->spreadShot = m->multiShot = true;
  pc->canFire = true;
  for (int i = 0; i < 180; ++i) world.Frame(1.0 / 60);  // the pool grows to its working size

  const size_t before = gAllocations.load();
  for (auto _ : state) world.Frame(1.0 / 60);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                          benchmark::Counter::kAvgIterations);
  int flying = 0;
  for (const auto& go : world.Objects())
    if (auto* b = go->GetComponent<Bullet>(); b && b->fire) ++flying;
  state.counters["bullets_in_flight"] = flying;
}
BENCHMARK(BM_SquadFiring)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
