/*
 * Keeps the horde supplied: Update bakes the shared pose, counts down the delay and, once the
 * squad is far enough away, takes a runner from the pool, prepares it and lists it. The way back
 * starts in the runner's OnDisable, which calls Forget to close the gap in the list and release
 * the runner. A listed runner stores its own index, so list and index must change together. With
 * the minor goal flag set and the list empty, the squad is sent on.
 */
#include "game/finish/EnemyTheme4.h"

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseBaker.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "game/finish/EnemyControllerTheme4.h"
#include "game/finish/HordeStats.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/PlayerController.h"

namespace {
struct EnemyTheme4Statics {
  bool minorGoal = false;
};
// The run's own: a new run starts afresh.
EnemyTheme4Statics& Statics() { return engine::RunLocal<EnemyTheme4Statics>(); }

using Clock = std::chrono::steady_clock;
}  // namespace

bool EnemyTheme4::minorGoal() { return Statics().minorGoal; }
void EnemyTheme4::SetminorGoal(bool value) { Statics().minorGoal = value; }

PlayerController* EnemyTheme4::playerController() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

EnemyTheme4::EnemyTheme4() = default;

const std::shared_ptr<engine::Mesh>& EnemyTheme4::_mesh() const {
  static const std::shared_ptr<engine::Mesh> none;
  engine::PoseBaker* b = _baker.Get();
  return b ? b->SharedMesh() : none;
}

void EnemyTheme4::Awake() {
  // The shared mesh exists from the spawner's creation; the bake itself is run from Update, so
  // the baker's own late bake stays off.
  engine::PoseBaker* baker = gameObject()->GetComponent<engine::PoseBaker>();
  if (!baker) baker = gameObject()->AddComponent<engine::PoseBaker>();
  baker->SetEnabled(false);
  _baker = baker;
  splineFollower = gameObject()->GetComponent<engine::SplineFollower>();
  engine::Ref<EnemyTheme4> self(this);
  _pool = std::make_unique<engine::ObjectPool<EnemyControllerTheme4>>(
      [self]() -> EnemyControllerTheme4* {
        EnemyTheme4* s = self.Get();
        engine::GameObject* go = engine::Templates::Instantiate(s->prefabEnemyFinish4, engine::Json::object(), s->RunnerParent());
        auto* runner = go ? go->GetComponent<EnemyControllerTheme4>() : nullptr;
        if (!runner) {
          // The unusable object is destroyed before the throw, or it would stay behind in the
          // scene.
          if (go) engine::GameObject::Destroy(go);
          throw std::runtime_error("EnemyTheme4: the runner template '" + s->prefabEnemyFinish4 +
                                   "' has no EnemyControllerTheme4");
        }
        return runner;
      },
      engine::ObjectPool<EnemyControllerTheme4>::ObjectAction{}, engine::ObjectPool<EnemyControllerTheme4>::ObjectAction{},
      engine::ObjectPool<EnemyControllerTheme4>::ObjectAction{},
      // A runner goes back from its own OnDisable, once per hiding: the list check would cost a
      // walk over the idle runners at every release.
      /*collectionCheck=*/false, /*defaultCapacity=*/64);
  _pool->SetOwner(this);
}

void EnemyTheme4::Start() {
  SetminorGoal(false);
  if (engine::PoseBaker* b = _baker.Get()) b->model = skin;
  if (engine::SplineFollower* f = splineFollower.Get()) {
    f->speed = 0;
    Kelvana::Level* level = Kelvana::Level::Instance();
    if (level && level->splineComputer) f->SetSpline(level->splineComputer.Get());
  }
}

// Cutting the back reference keeps a runner that is hidden later from calling Forget on a spawner
// that is going away.
void EnemyTheme4::OnDestroy() {
  // The runners outlive neither the scene nor their spawner's pool.
  for (const auto& r : listEnemyTheme4)
    if (EnemyControllerTheme4* runner = r.Get()) runner->_spawner = nullptr;
  listEnemyTheme4.clear();
}

engine::Transform* EnemyTheme4::RunnerParent() const {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g ? g->transform() : nullptr;
}

void EnemyTheme4::Update() {
  const auto t0 = Clock::now();
  if (engine::PoseBaker* b = _baker.Get()) b->Bake();
  PlayerController* player = playerController();
  if (delay > 0) {
    // The frame that uses up the delay does not spawn: at 0.04 s a frame, 0.1 goes to 0.06, 0.02
    // and -0.02, and the next runner comes in the fourth frame.
    delay -= engine::Time::DeltaTime();
  } else if (player && glm::distance(player->transform()->Position(), transform()->Position()) > kQuietRadius) {
    if (engine::SplineFollower* f = splineFollower.Get()) f->speed = kTrackSpeed;
    // mountEnemy is a float, so 2.5 lets a third runner in (2 < 2.5) but no fourth.
    if (static_cast<float>(listEnemyTheme4.size()) < mountEnemy && !minorGoal()) InsEnemyTheme4();
  }
  if (minorGoal() && player) {
    HordeStats& stats = HordeStats::Current();
    if (player->CurrentState() == PlayerController::PlayerState::MinorGoal) stats.minorGoalWait += engine::Time::DeltaTime();
    if (listEnemyTheme4.empty()) SendSquadOn(*player);
  }
  HordeStats::Current().updateNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

// Called every frame while the flag is set and the list is empty. Run is tested before MinorGoal,
// so a waiting squad is switched to Run in one call and has its track speed set here from the
// next.
void EnemyTheme4::SendSquadOn(PlayerController& player) {
  using State = PlayerController::PlayerState;
  if (player.CurrentState() == State::Run)
    if (engine::SplineFollower* f = player.splineFollower.Get()) f->speed = kResumeSpeed;
  if (player.CurrentState() == State::MinorGoal) {
    player.ChangeState(State::Run);
    ++HordeStats::Current().resumes;
  }
}

void EnemyTheme4::InsEnemyTheme4() {
  if (!_pool || prefabEnemyFinish4.empty()) return;
  EnemyControllerTheme4* runner = _pool->Get();
  engine::GameObject* go = runner->gameObject();
  runner->_spawner = engine::Ref<EnemyTheme4>(this);
  runner->Reset();
  if (engine::MeshRenderer* r = runner->meshFilter.Get()) {
    r->mesh = _mesh();
    if (runnerMaterial) r->sharedMaterial = runnerMaterial;
  }
  const float x = engine::Random::Range(-4.0f, 4.0f);
  go->transform()->SetPosition(transform()->Position() + engine::Vector3(x, 0.46f, 0));
  // The index is the size before the append, hence the runner's own position. Both are set before
  // activation, so Forget can already find a runner that is hidden at once.
  runner->_listIndex = listEnemyTheme4.size();
  listEnemyTheme4.emplace_back(runner);
  go->SetActive(true);
  runner->StartRunning();
  delay = kSpawnInterval;
  ++HordeStats::Current().spawned;
}

// Removes without shifting the rest: from A, B, C, D, forgetting B (index 1) puts D in its place
// with index 1 and leaves A, D, C.
void EnemyTheme4::Forget(EnemyControllerTheme4* runner) {
  const size_t i = runner->_listIndex;
  // A runner already off the list has index SIZE_MAX and stops here, so it is not released twice;
  // the pool's own check is switched off.
  if (i >= listEnemyTheme4.size() || !(listEnemyTheme4[i] == runner)) return;
  // Order among the living does not matter: the last one takes the gap.
  listEnemyTheme4[i] = listEnemyTheme4.back();
  if (EnemyControllerTheme4* moved = listEnemyTheme4[i].Get()) moved->_listIndex = i;
  listEnemyTheme4.pop_back();
  // Comes after the swap because a runner that was last is itself the moved one and has just been
  // given index i again.
  runner->_listIndex = SIZE_MAX;
  if (_pool && !runner->IsDestroying()) _pool->Release(runner);
}
