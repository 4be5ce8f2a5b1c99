/*
 * Runs one fighter: its level sets look, health and damage, and Update fires volleys and drops it
 * off the track's edge. Start picks the skin and finds the squad through the PlayerController;
 * ChangeMatText applies a level; Launch takes a bullet from the BulletPool and loads it with the
 * level's colour, scale and damage. The collision and trigger handlers choose by the tag of what
 * was touched whether to join, merge, pass a gate, die or change the player's state. Dead takes
 * the fighter out of the squad and, when its last active member is gone, loses the level.
 */
#include "game/runner/Char2048.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/finish/MergeChild.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/ChildController.h"
#include "game/runner/Collect2048.h"
#include "game/runner/GateController.h"
#include "game/runner/PlayerController.h"
#include "game/runner/TrackPieces.h"
#include "game/runner/effects/EffectPool.h"
#include "game/services/SoundManager.h"

namespace {
using Kelvana::Gameplay;

/// Seconds between volleys at `rate` shots per second; a rate of 0 (or less) never fires again.
float IntervalOf(float rate) { return rate > 0 ? 1.0f / rate : std::numeric_limits<float>::infinity(); }
}  // namespace

std::int32_t Char2048::currentYears() { return 0; }
const ::DataConfig& Char2048::dataConfig() { return Gameplay::dataConfig(); }

PlayerController* Char2048::playerController() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

BulletPool* Char2048::bulletPoolInstance() { return BulletPool::Instance(); }
TypeTheme Char2048::typeTheme() { return Gameplay::typeTheme(); }
float Char2048::fireRate() const { return childController ? childController->fireRate : 0.0f; }
std::int32_t Char2048::coeffDmg() const { return childController ? childController->coeffDmg : 1; }

void Char2048::Start() {
  if (dataConfig().typeThemeChar == TypeThemeChar::Theme2) {
    render = renderSkinTheme2;
    if (skinTheme1) skinTheme1->SetActive(false);
    if (skinTheme2) skinTheme2->SetActive(true);
  } else {
    render = renderSkinTheme1;
    if (skinTheme1) skinTheme1->SetActive(true);
    if (skinTheme2) skinTheme2->SetActive(false);
  }
  if (PlayerController* p = playerController()) childController = p->childController;
  // Needs childController from the line above, as the rate is the squad's: at 4 shots per second a
  // Player waits 0.25 s, and without a squad the rate is 0 and the wait infinite.
  lastTimeSpawn = type == Type::Player ? IntervalOf(fireRate()) : 1.0f;
  ChangeMatText(currentLevel, false);
  if (childController) {
    multiShot = childController->multiShot;
    spreadShot = childController->spreadShot;
  }
  delay = 0.3f;
  // ChangeMatText has done this for a level with a row; without one, startHealth keeps the value
  // it came with.
  currentHealth = startHealth;
  if (activeHealthBar) activeHealthBar->SetActive(false);
}

// A level without a row in the config changes the label, bullet scale and damage, then stops:
// colours, health and model size stay as they were.
void Char2048::ChangeMatText(std::int32_t currentLv, bool showeff) {
  const ::DataConfig& config = dataConfig();
  const ColorConfigByLevel* row = Tuning::FindRow(config, currentLv);
  if (textMesh) textMesh->text = std::to_string(currentLv);
  scaleBullet = Tuning::BulletScale(config, currentLv);
  dmgBase = currentLv;
  if (!row) return;
  colorBullet = row->color;
  // A melee enemy gets three times the row's health, 10 becoming 30. currentHealth follows, so
  // applying a level that has a row also heals in full.
  startHealth = row->health * (type == Type::EnemyMelee ? 3.0f : 1.0f);
  currentHealth = startHealth;
  if (render) {
    engine::Material* m = render->material();
    m->SetColor(row->color);
    m->SetColor("_HColor", row->highlightColor);
    m->SetColor("_SColor", row->shadowColor);
  }
  if (charactor) {
    const float k = Tuning::ModelScale(Tuning::RowIndex(config, currentLv));
    charactor->SetLocalScale({k, k, k});
  }
  if (showeff && !config.effectMerge.empty()) {
    Gameplay* g = Gameplay::Instance();
    engine::GameObject* eff = Kelvana::EffectPool::Current().Play(config.effectMerge, g ? g->transform() : nullptr);
    eff->transform()->SetPosition(transform()->Position());
    if (EffectMerge* e = eff->GetComponentInChildren<EffectMerge>(true)) e->Init(row->color);
  }
}

void Char2048::Update() {
  if (isDead) return;
  // Every fighter runs this every frame: the scene is looked up once.
  Gameplay* g = Gameplay::Instance();
  // Tests world x, so a sideways place within the squad counts together with the squad's own
  // position. From the goal on, fighters may stand beyond the edge.
  if (!(g && g->isGoal) && std::abs(transform()->Position().x) >= EdgeX) {
    Dead(TypeDead::Drop);
    return;
  }
  if (healthBar && startHealth != 0) healthBar->fillAmount = currentHealth / startHealth;
  PlayerController* p = g ? g->playerController.Get() : nullptr;
  // Firing needs both the player's canFire and the fighter's own. While either is off the timers
  // stand still: a delay of 0.1 s is still 0.1 s when firing resumes.
  if (!p || !p->canFire || !canFire) return;
  const float dt = engine::Time::DeltaTime();
  delay -= dt;
  if (delay <= 0 && (type == Type::Player || type == Type::EnemyShoot)) FireFor(p, type);
  if (p->charIsAttack) MergeChild::SetcanDrag(false);
  if (playSfx) {
    delayFire -= dt;
    if (delayFire < 0) {
      FireSfx(true);
      // The sound keeps its own timer and plays at most 25 times a second: an interval of 0.02 s
      // still waits 0.04 s.
      delayFire = std::max(lastTimeSpawn, 0.04f);
    }
  }
}

void Char2048::Fire(Type shotType) { FireFor(playerController(), shotType); }

// In battle a shooter of either kind sends one bullet. On the run only a Player shoots: one
// bullet, two with multiShot, three with spreadShot, six with both. An enemy outside battle
// launches nothing and its delay stays spent, so it shoots on the first frame that battle allows.
void Char2048::FireFor(const PlayerController* p, Type shotType) {
  const bool battle = p && p->charIsAttack;
  if (battle) {
    Launch(firePos.Get(), false, shotType);
  } else if (shotType == Type::Player) {
    Launch(firePos.Get(), false, Type::Player);
    if (multiShot) Launch(firePos.Get(), true, Type::Player);
    if (spreadShot) {
      Launch(firePos1.Get(), false, Type::Player);
      if (multiShot) Launch(firePos1.Get(), true, Type::Player);
      Launch(firePos2.Get(), false, Type::Player);
      if (multiShot) Launch(firePos2.Get(), true, Type::Player);
    }
  } else {
    return;  // nothing launched: the wait is not reset
  }
  // Starts a full wait and drops the overshoot: with an interval of 0.25 s and frames of 0.1 s,
  // delay runs 0.15, 0.05, -0.05, so volleys come 0.3 s apart.
  delay = lastTimeSpawn;
}

void Char2048::Launch(engine::Transform* point, bool rear, Type shotType) {
  BulletPool* pool = bulletPoolInstance();
  if (!pool || !point) return;
  Bullet* bullet = pool->bulletPool().Get();
  ++Kelvana::RunStats::Current().bulletsFired;
  bullet->Init();
  engine::Vector3 start = point->Position();
  if (rear) start -= engine::Vector3{0, 0, 0.5f};
  // Damage is fixed at launch: level 8 with coeffDmg 2 gives 16, and a later change of level
  // leaves bullets in flight alone.
  bullet->SetScaleAndColor(currentYears(), colorBullet, point->Forward(), start, dmgBase * coeffDmg(), scaleBullet,
                           shotType);
}

// Several contacts in one step can each report a death; isDead lets the first through, so the
// counts and Lose happen once.
void Char2048::Dead(TypeDead typeDead) {
  if (isDead) return;
  isDead = true;
  engine::Log::Info("dead");
  bool wasMember = false;
  ChildController* squad = childController.Get();
  // Removed before the check for active members below, so the dying fighter does not count as one;
  // a dropping fighter is still active at that point.
  if (squad) wasMember = squad->Remove(this);
  if (wasMember) ++(typeDead == TypeDead::Drop ? Kelvana::RunStats::Current().deathsDrop : Kelvana::RunStats::Current().deathsNormal);
  if (typeDead == TypeDead::Normal) {
    gameObject()->SetActive(false);
  } else {
    Gameplay* g = Gameplay::Instance();
    transform()->SetParent(g ? g->transform() : nullptr, true);
    // The tween ends half a second later, when the fighter may be gone; the Ref lets the callback
    // check.
    engine::Ref<engine::GameObject> self(gameObject());
    engine::Tweens::LocalRotate(transform(), {50, 0, 0}, 0.5f);
    engine::Tweens::LocalMoveY(transform(), -2, 0.5f).OnComplete([self] {
      if (self) self->SetActive(false);
    });
  }
  // Only the running squad's own members end the level; finish fighters are Char2048s too.
  if (wasMember && squad && !squad->AnyActiveMember()) {
    if (Gameplay* g = Gameplay::Instance()) g->Lose();
  }
}

// Slides the member by -multi along its local x, so a positive value lowers it: from 2 with multi
// 1 to 1. Merging is off during the slide, so its own collision handler ignores an equal it
// touches on the way.
void Char2048::ReSort(float timeAnim, float multi) {
  PlayerController* p = playerController();
  if (MergeChild::canDrag() || (p && p->charIsAttack)) return;
  canMerge = false;
  engine::Ref<Char2048> self(this);
  engine::Tweens::LocalMoveX(transform(), transform()->LocalPosition().x - multi, timeAnim).OnComplete([self] {
    if (self) self->canMerge = true;
  });
}

// canMerge stays off after the move unless the callback or other code sets it again.
void Char2048::SetupToPosGoal1(const engine::Vector3& target, engine::TweenCallback action) {
  canMerge = false;
  engine::Tweens::Move(transform(), target, 1.0f).SetEase(engine::Ease::Linear).OnComplete(std::move(action));
}

// The wait already running is kept; the new interval counts from the next volley.
void Char2048::ChangeFirerate() { lastTimeSpawn = IntervalOf(fireRate()); }

void Char2048::FireSfx(bool play) {
  if (!play) return;
  Kelvana::SoundManager::PlaySfx(typeTheme() == TypeTheme::Theme2 ? "run" : "fire");
}

void Char2048::ActiveSkin(int active) {
  for (size_t i = 0; i < _skin.size(); ++i)
    if (engine::MeshRenderer* r = _skin[i].Get()) r->gameObject()->SetActive(static_cast<int>(i) == active);
}

void Char2048::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  // Physics runs before a new member's first frame: it already belongs to the running squad.
  if (!childController)
    if (PlayerController* p = playerController()) childController = p->childController;
  if (other->CompareTag("Collect2048")) {
    JoinFighter(other);
  } else if (other->CompareTag("2048")) {
    Char2048* mate = other->GetComponent<Char2048>();
    if (mate && canMerge && mate->currentLevel == currentLevel && childController)
      childController->Merge(this, mate);
  } else if (other->CompareTag("MoneyBox")) {
    PlayerController* p = playerController();
    if (p && p->TrackSpeed() == PlayerController::FastSpeed) Dead(TypeDead::Normal);
  }
}

void Char2048::JoinFighter(engine::GameObject* fighter) {
  Collect2048* collect = fighter->GetComponent<Collect2048>();
  ChildController* squad = childController.Get();
  // Two members can touch one fighter in the same step: only the first makes room and takes it in.
  if (!collect || !squad || !collect->CanJoin()) return;
  const float d = fighter->transform()->Position().x - transform()->Position().x;
  const float x = transform()->LocalPosition().x;
  Char2048* joinerNow = fighter->GetComponentInChildren<Char2048>(true);
  // Two handles and nothing else, so on the desktop the callback fits in std::function itself: a recruit
  // joining mid-run costs no allocation.
  const engine::ObjectHandle joinerHandle = joinerNow ? joinerNow->Handle() : engine::ObjectHandle{};
  const engine::ObjectHandle squadHandle = squad->Handle();
  auto join = [joinerHandle, squadHandle] {
    // Resolved on landing: if the fighter or the squad is gone by then, nothing is added. The
    // casts rely on the handles having been taken from these very types.
    auto* joiner = static_cast<Char2048*>(engine::ObjectTable::Resolve(joinerHandle));
    auto* squadNow = static_cast<ChildController*>(engine::ObjectTable::Resolve(squadHandle));
    if (!joiner || !squadNow) return;
    joiner->canMerge = true;
    // The theme is the level's, the same when the fighter lands as when it was met.
    if (typeTheme() == TypeTheme::Theme4) joiner->canFire = true;
    squadNow->listChar2048s.emplace_back(joiner);
  };
  // The fighter takes the place beside this member on the side it came from. In Theme4 only the
  // members turn round, never the squad, so the squad's x runs the world's way in every theme: a
  // mirrored place here would put the fighter on the side it did not come from.
  const bool right = d >= 0;
  collect->Anim2048(transform(), join, right ? 1 : -1);
  // For a member at local x 2, a fighter on its right passes 3 and false, one on its left 1 and
  // true; a fighter straight ahead, d being 0, counts as right.
  squad->ReSort2048(right ? x + 1 : x - 1, !right);
  collect->ChangeTo2048(squad->transform());
}

void Char2048::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go) return;
  PlayerController* p = playerController();
  if (!childController && p) childController = p->childController;
  // Read once at entry, so a state change made further down does not switch branches within this
  // call. In the fast state the first chain acts on Base and MoneyBox alone; gates, money and
  // goals are passed by, while ArrowSlow and Jump below still work.
  const bool fast = p && p->TrackSpeed() == PlayerController::FastSpeed;
  if (fast) {
    if (go->CompareTag("Base")) {
      go->SetActive(false);
      SpawnEffect(vfxDeath, go->transform()->Position());
    } else if (go->CompareTag("MoneyBox")) {
      go->SetActive(false);
      SpawnEffect(vfxDeath, go->transform()->Position());
      if (particle) particle->SetActive(true);
    }
  } else if (go->CompareTag("Base")) {
    engine::Log::Info(Name());
    Dead(TypeDead::Normal);
    SpawnEffect(vfxDeath, transform()->Position());
  } else if (go->CompareTag("Gate")) {
    // Gates never act in the fast state (that branch is above); a member a level gate changed
    // less than a second ago passes further level gates unchanged.
    GateController* gate = go->GetComponent<GateController>();
    if (gate) {
      if (GateController::IsLevelGate(gate->typeGate) && isX2) return;
      gate->LogicGate(childController.Get(), this);
    }
  } else if (go->CompareTag("Money")) {
    go->SetActive(false);
    if (particle) particle->SetActive(true);
  } else if (go->CompareTag("Goal")) {
    if (ChildController* squad = childController.Get()) {
      // Comes first, so the loop sees the list as the merges leave it.
      squad->SettleMergesAtGoal();
      for (const engine::Ref<Char2048>& m : squad->listChar2048s) {
        if (!m) continue;
        if (auto* box = m->gameObject()->GetComponent<engine::BoxCollider>()) box->enabled = false;
        if (m->charactorAnim) m->charactorAnim->SetTrigger("IdleChar");
      }
    }
    ChangeMatText(currentLevel, false);
    go->SetActive(false);
    if (Gameplay* g = Gameplay::Instance()) g->Goal();
  } else if (go->CompareTag("MinorGoal")) {
    if (auto* box = go->GetComponent<engine::BoxCollider>()) box->enabled = false;
    if (p) p->ChangeState(PlayerController::PlayerState::MinorGoal);
  } else if (go->CompareTag("ArrowFast")) {
    go->SetActive(false);
    if (p) p->ChangeState(PlayerController::PlayerState::Fast);
  }
  // Common rules, at any speed.
  if (go->CompareTag("ArrowSlow")) {
    go->SetActive(false);
    if (p) p->ChangeState(PlayerController::PlayerState::Run);
  } else if (go->CompareTag("Jump")) {
    if (charactorAnim) charactorAnim->SetTrigger("Jump");
  }
}

void Char2048::SpawnEffect(const std::string& name, const engine::Vector3& position) {
  // An empty name stands for no effect. Without a parent, the effect stays where it is put when
  // the fighter that asked for it is hidden.
  if (name.empty()) return;
  engine::GameObject* eff = Kelvana::EffectPool::Current().Play(name, nullptr);
  eff->transform()->SetPosition(position);
  eff->transform()->SetRotation(engine::math::Identity());
}

const char* ToString(Char2048::Type type) {
  switch (type) {
    case Char2048::Type::Player: return "Player";
    case Char2048::Type::Teammate: return "Teammate";
    case Char2048::Type::EnemyShoot: return "EnemyShoot";
    case Char2048::Type::EnemyMelee: return "EnemyMelee";
  }
  return "?";
}
