/*
 * Takes an obstacle from its first hit to its breaking. A trigger contact that IncomingShot
 * recognises is passed on as a bullet; each hit absorbs it, lowers the shown hit points and can
 * start a short scale punch, and at zero or below the object breaks, is switched off and lets its
 * money or fighter drop. Two flags steer this: one ends the handling of contacts once the object
 * is broken, the other holds back a new punch while one is running.
 */
#include "game/runner/BaseController.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Collect2048.h"
#include "game/runner/RunTuning.h"
#include "game/runner/ShotReceiver.h"
#include "game/screens/Utility.h"

const ::DataConfig& BaseController::dataConfig() { return Kelvana::Gameplay::dataConfig(); }

void BaseController::Init(int _hp) {
  hp = _hp;
  ShowHp();
  complete = true;
}

void BaseController::ShowHp() {
  if (textMesh) textMesh->text = Kelvana::Utility::Convert(hp);
}

void BaseController::OnTriggerEnter(engine::Collider* other) {
  if (_broken) return;
  if (Bullet* bullet = IncomingShot(other)) Hit(*bullet);
}

void BaseController::Hit(Bullet& bullet) {
  // Read before AbsorbShot takes the bullet, so nothing done there can alter this hit's damage.
  const int damage = bullet.damage;
  AbsorbShot(bullet);
  // Wide enough that no stack of hits wraps a base round to full health.
  const long long left = static_cast<long long>(hp) - damage;
  constexpr long long kFloor = std::numeric_limits<int>::min();
  // A hit of 25 on 10 hit points leaves -15; only a result below the int minimum is clamped.
  hp = left < kFloor ? static_cast<int>(kFloor) : static_cast<int>(left);
  ShowHp();
  if (baseGO) baseGO->transform()->SetLocalScale({1, 1, 1});
  if (complete) Punch();
  if (hp > 0) return;
  Break();
}

void BaseController::Punch() {
  if (!baseGO) return;
  tween.Kill();
  complete = false;
  engine::Transform* t = baseGO->transform();
  // The punch runs on for 0.2 seconds after this call, so the callback checks that the controller
  // still exists.
  engine::Ref<BaseController> self(this);
  tween = engine::Tweens::Sequence()
              .Append(engine::Tweens::Scale(t, {1.5f, 1.5f, 1.5f}, 0.1f))
              .Append(engine::Tweens::Scale(t, {1, 1, 1}, 0.1f))
              .SetTarget(this)
              .OnComplete([self] {
                if (self) self->complete = true;
              });
}

void BaseController::Break() {
  _broken = true;
  ++Kelvana::RunStats::Current().basesBroken;
  gameObject()->SetActive(false);
  if (baseGO) baseGO->SetActive(false);
  const ::DataConfig* tuning = RunTuning();
  if (tuning && !tuning->effectBreak.empty()) {
    const std::string& effect = tuning->effectBreak;
    Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
    engine::GameObject* eff = engine::Templates::Instantiate(effect, engine::Json::object(), g ? g->transform() : nullptr);
    engine::Transform* parent = transform()->Parent();
    // The effect sits where the parent is, and at the object's own position only without one.
    eff->transform()->SetPosition(parent ? parent->Position() : transform()->Position());
  }
  switch (typeObtacles) {
    case TypeObtacles::Goal:
      if (money) engine::Tweens::LocalMoveY(money->transform(), -0.5f, DropTime).SetEase(engine::Ease::Linear);
      break;
    case TypeObtacles::Normal:
      if (Collect2048* fighter = collect2048.Get()) {
        // Held as a Ref because the fighter may be gone before the drop ends.
        engine::Ref<engine::GameObject> go(fighter->gameObject());
        engine::Tweens::LocalMoveY(fighter->transform(), -0.5f, DropTime)
            .SetEase(engine::Ease::Linear)
            .OnComplete([go] {
              // Only now can the squad collect it: it has landed on the track.
              if (go)
                if (auto* box = go->GetComponent<engine::BoxCollider>()) box->enabled = true;
            });
      }
      break;
    case TypeObtacles::Enemy:
      break;
  }
}

const char* ToString(TypeObtacles type) {
  switch (type) {
    case TypeObtacles::Normal: return "Normal";
    case TypeObtacles::Goal: return "Goal";
    case TypeObtacles::Enemy: return "Enemy";
  }
  // Reached only by a value outside the three enumerators.
  return "?";
}
