/*
 * Registers each level as the run's current one when it awakes, hands out its track and finish on
 * request, and gathers the active finish enemies once at Start.
 */
#include "game/level/Level.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/spline/SplineComputer.h"
#include "game/finish/FinishController.h"

namespace Kelvana {

namespace {
struct LevelStatics {
  engine::Ref<Level> instance;
};
// The run's own: a new run starts afresh.
LevelStatics& Statics() { return engine::RunLocal<LevelStatics>(); }
}  // namespace

Level* Level::Instance() { return Statics().instance.Get(); }

void Level::Awake() { Statics().instance = this; }

void Level::OnDestroy() {
  // A newer level may have awoken before this one is destroyed; clearing the instance then would
  // lose the newer one.
  if (Statics().instance == this) Statics().instance = nullptr;
}

void Level::Init(FinishController*& finish) {
  splineComputer = gameObject()->GetComponentInChildren<engine::SplineComputer>();
  finish = gameObject()->GetComponentInChildren<FinishController>();
}

void Level::Start() {
  if (!enemy) return;
  for (engine::Transform* child : enemy->Children())
    if (child->gameObject()->ActiveInHierarchy()) listEnemy.emplace_back(child);
}

}  // namespace Kelvana
