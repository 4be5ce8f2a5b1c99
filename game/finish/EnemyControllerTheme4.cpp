/*
 * Drives one runner through its life: the spawner resets and activates it, Update moves it one
 * step at a time, and trigger contacts wear down its health or end it at once. Whatever ends it
 * only deactivates the object; OnDisable then tells the spawner, which takes it off its list and
 * pools it. Reset has to undo what a former life left in health, facing, target and state.
 */
#include "game/finish/EnemyControllerTheme4.h"

#include <chrono>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/finish/EnemyTheme4.h"
#include "game/finish/HordeStats.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"

namespace {
using Clock = std::chrono::steady_clock;

Bullet* BulletOf(engine::Collider* c) {
  engine::GameObject* go = c->gameObject();
  if (Bullet* b = go->GetComponent<Bullet>()) return b;
  // A skin of its own may carry the volume: the bullet is the body's object.
  if (engine::Rigidbody* body = c->AttachedRigidbody()) return body->gameObject()->GetComponent<Bullet>();
  return nullptr;
}
}  // namespace

void EnemyControllerTheme4::Init(const std::shared_ptr<engine::Mesh>& mesh) {
  if (engine::MeshRenderer* r = meshFilter.Get()) r->mesh = mesh;
}

void EnemyControllerTheme4::ChangeState(EnemyState newState) {
  if (newState != _currentState) _currentState = newState;
}

void EnemyControllerTheme4::Awake() {
  if (!meshFilter) meshFilter = gameObject()->GetComponent<engine::MeshRenderer>();
  _animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
}

// The first call records health and rotation, so it has to come before the runner is activated and
// can be hit or turned; later calls restore those values. Position is left to the spawner.
void EnemyControllerTheme4::Reset() {
  engine::Transform* t = transform();
  if (!_templateRead) {
    _startHealth = currentHealth;
    _startRotation = t->LocalRotation();
    _templateRead = true;
  }
  currentHealth = _startHealth;
  t->SetLocalRotation(_startRotation);
  target = nullptr;
  _currentState = EnemyState::Run;
}

void EnemyControllerTheme4::StartRunning() {
  // Each from its own point of the clip, so the horde does not run in step.
  if (engine::Animator* a = _animator.Get()) a->Play("Run", 0, engine::Random::Value());
}

// Idle lasts a single Update and takes no step: it only leads back to Run, where the squad is
// looked up again.
void EnemyControllerTheme4::Update() {
  const auto t0 = Clock::now();
  switch (_currentState) {
    case EnemyState::Idle: ChangeState(EnemyState::Run); break;
    case EnemyState::Run: GetClosetPlayer(); break;
    case EnemyState::Death: break;
  }
  HordeStats::Current().updateNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

void EnemyControllerTheme4::GetClosetPlayer() {
  PlayerController* player = EnemyTheme4::playerController();
  ChildController* squad = player ? player->childController.Get() : nullptr;
  engine::Transform* self = transform();
  const engine::Vector3 here = self->Position();
  const bool haveMembers = squad && !squad->listChar2048s.empty();
  if (haveMembers) {
    // Members 1000 units away or farther are not picked, and target then keeps its former value.
    // Of equally near members the first in the list wins.
    float best = 1000;
    for (const engine::Ref<Char2048>& m : squad->listChar2048s) {
      const Char2048* member = m.Get();
      if (!member) continue;
      const float d = glm::distance(member->transform()->Position(), here);
      if (d < best) {
        best = d;
        target = member->transform();
      }
    }
  } else if (_currentState != EnemyState::Idle) {
    ChangeState(EnemyState::Idle);
  }
  const float dt = engine::Time::DeltaTime();
  auto forward = [self, dt](float speed) { self->SetPosition(self->Position() + self->Forward() * (speed * dt)); };
  // Distance is taken from where the runner stood before this step. Exactly 10 units still counts
  // as far, so it keeps its heading and runSpeed.
  if (!player || glm::distance(player->transform()->Position(), here) >= kChaseRadius) {
    forward(runSpeed);
    return;
  }
  // The turn follows the move: the runner heads for its target from the next frame on.
  if (EnemyTheme4::minorGoal() && haveMembers) {
    // At the minor goal the runner stays at runSpeed and turns to the first listed member, not to
    // the nearest one stored in target.
    forward(runSpeed);
    if (Char2048* first = squad->listChar2048s.front().Get()) self->LookAt(*first->transform());
  } else {
    forward(fastSpeed);
    if (engine::Transform* t = target.Get()) self->LookAt(*t);
  }
}

void EnemyControllerTheme4::OnTriggerEnter(engine::Collider* other) { Touched(other, true); }
void EnemyControllerTheme4::OnTriggerStay(engine::Collider* other) { Touched(other, false); }

void EnemyControllerTheme4::Touched(engine::Collider* other, bool entered) {
  // Hiding the runner makes it inactive, so further contacts reported in the same step are ignored
  // and it is not counted twice.
  if (!other || !gameObject()->ActiveInHierarchy()) return;
  engine::GameObject* go = other->gameObject();
  HordeStats& stats = HordeStats::Current();
  if (go->CompareTag("2048")) {
    ++stats.reached;
    // A member running fast smashes the runner and lives; otherwise the runner costs it.
    PlayerController* player = EnemyTheme4::playerController();
    if (!player || player->TrackSpeed() != PlayerController::FastSpeed) ++stats.membersLost;
    Remove();
    return;
  }
  // Stay events matter for members only; a bullet acts on entry, or it could take its damage again
  // for as long as the volumes overlap.
  if (!entered || !go->CompareTag("Bullet")) return;
  Bullet* bullet = BulletOf(other);
  if (!bullet) return;
  bullet->ReturnToPool();
  currentHealth -= static_cast<float>(bullet->damage);
  // With health 3 and bullets of damage 2, the first hit leaves 1 and the second -1, which removes
  // the runner.
  if (currentHealth <= 0) {
    ++stats.shot;
    Remove();
  }
  bullet->gameObject()->SetActive(false);
}

void EnemyControllerTheme4::Remove() { gameObject()->SetActive(false); }

void EnemyControllerTheme4::OnDisable() {
  // Whoever hid the runner (a bullet, a member, a fast member smashing it, a scene going), it is
  // no longer in the horde.
  if (EnemyTheme4* spawner = _spawner.Get()) spawner->Forget(this);
}
