/*
 * Pointer handlers move a unit over the merge board and switch canMerge, and the trigger contacts
 * that follow read that flag to decide how the drop ends. Hits from the enemy side go through
 * TakeEnemyHit to Die, while PickNearestEnemy supplies the target and reports the win. The
 * subclass supplies SameKind and LeaveBoard, so merging and dying work here without knowing which
 * board list holds the unit. Theme and tuning values are fetched from Gameplay at each call, so
 * nothing here has to be refreshed when they change.
 */
#include "game/finish/BoardUnit.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/finish/DeathEffect.h"
#include "game/finish/FinishTargeting.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/PlayerController.h"
#include "game/runner/TrackPieces.h"
#include "game/runner/effects/EffectPool.h"
#include "game/runner/Weapon.h"
#include "game/screens/HomeUI.h"
#include "game/services/SoundManager.h"

namespace {
using Kelvana::Gameplay;

/// Enemies this far away or farther are never chosen.
constexpr float kEnemyRange = 1000;
}  // namespace

const ::DataConfig& BoardUnit::dataConfig() { return Gameplay::dataConfig(); }
TypeTheme BoardUnit::typeTheme() { return Gameplay::typeTheme(); }
TypeThemeChar BoardUnit::typeThemeChar() { return dataConfig().typeThemeChar; }
const std::vector<ColorConfigByLevel>& BoardUnit::colorConfigs() { return dataConfig().colorConfig; }
float BoardUnit::scaleCoeff() { return dataConfig().scaleBulletCoeff; }

PlayerController* BoardUnit::playerController() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

// Without a gameplay object or a player this reads as no fight, so callers need no null check of
// their own.
bool BoardUnit::FightOn() {
  PlayerController* p = playerController();
  return p && p->charIsAttack;
}

std::int32_t BoardUnit::slotIndex() const { return slotFinish3 ? slotFinish3->index : -1; }

void BoardUnit::ChangeColorSlotFinish() {
  if (slotFinish3) slotFinish3->SetColor();
}
void BoardUnit::ChangeColorSlotFinishOff() {
  if (slotFinish3) slotFinish3->SetColorOff();
}
void BoardUnit::ShowEff() {
  if (mergeEff) mergeEff->SetActive(true);
}
void BoardUnit::ResetSlot() {
  if (slotFinish3) slotFinish3->SetFree();
}

// The result lets the caller pick the animator that belongs to the skin now shown, as
// CharFinish1::Start does.
bool BoardUnit::ShowThemeSkin() {
  const bool theme2 = typeThemeChar() == TypeThemeChar::Theme2;
  if (skinTheme1) skinTheme1->SetActive(!theme2);
  if (skinTheme2) skinTheme2->SetActive(theme2);
  return theme2;
}

// Has to run before ApplyRow, which colours only the renderer stored here and skips the colours
// while it is null.
void BoardUnit::ChooseRender() {
  render = typeThemeChar() == TypeThemeChar::Theme2 ? renderSkinTheme2 : renderSkinTheme1;
}

void BoardUnit::ApplyRow(const ColorConfigByLevel& row, bool showeff) {
  if (render) {
    engine::Material* m = render->material();
    m->SetColor(row.color);
    m->SetColor("_HColor", row.highlightColor);
    m->SetColor("_SColor", row.shadowColor);
  }
  const std::string& effect = dataConfig().effectMerge;
  if (!showeff || effect.empty()) return;
  Gameplay* g = Gameplay::Instance();
  // Play takes only a name and a parent, so the effect is moved to the unit afterwards; with no
  // gameplay object it gets a null parent.
  engine::GameObject* eff = Kelvana::EffectPool::Current().Play(effect, g ? g->transform() : nullptr);
  eff->transform()->SetPosition(transform()->Position());
  if (EffectMerge* e = eff->GetComponentInChildren<EffectMerge>(true)) e->Init(row.color);
}

bool BoardUnit::InBoard(const engine::Vector3& pos) const {
  const MergeChild* board = mergeChild.Get();
  if (!board || !board->bounderXMax || !board->bounderXMin || !board->bounderZMax || !board->bounderZMin) return false;
  const float zMax = board->bounderZMax->Position().z, zMin = board->bounderZMin->Position().z;
  const float xMax = board->bounderXMax->Position().x, xMin = board->bounderXMin->Position().x;
  // On this board the Max markers hold the smaller coordinates. With xMax at -3 and xMin at 3, x =
  // 1 passes as -3 < 1 < 3, whereas the normal test would ask for 3 < 1 and reject every point.
  if (typeTheme() == TypeTheme::Theme4) return zMax < pos.z && pos.z < zMin && xMax < pos.x && pos.x < xMin;
  return zMin < pos.z && pos.z < zMax && xMin < pos.x && pos.x < xMax;
}

void BoardUnit::OnPointerDown(engine::PointerEventData&) {
  if (!MergeChild::canDrag()) return;
  canMerge = false;
  basePos = transform()->Position();
}

void BoardUnit::OnDrag(engine::PointerEventData& e) {
  if (!MergeChild::canDrag()) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  // The finger gives only two coordinates, so the unit's present depth from the camera supplies
  // the third. Height is then overwritten with 1.
  const float depth = cam->WorldToScreenPoint(transform()->Position()).z;
  const engine::Vector3 w = cam->ScreenToWorldPoint({e.position.x, e.position.y, depth});
  // The next drag takes its depth from the position set here, so one non-finite value would spoil
  // those that follow.
  if (!std::isfinite(w.x) || !std::isfinite(w.z)) return;
  transform()->SetPosition({w.x, 1, w.z});
}

void BoardUnit::OnPointerUp(engine::PointerEventData&) {
  if (!MergeChild::canDrag()) return;
  if (!InBoard(transform()->Position())) transform()->SetPosition(basePos);
  // This sees the position the line above may have restored. Both tests lead back to basePos, so
  // it does no harm when both apply.
  if (slotFinish3 && slotFinish3->InBound(transform()->Position())) transform()->SetPosition(basePos);
  canMerge = true;
}

void BoardUnit::ReturnToBase() {
  transform()->SetPosition(basePos);
  canMerge = false;
}

// Tags are tried in the order own kind, other kind, slot. Since canMerge is cleared by whichever
// contact settles the drop, later contacts of the same release find the unit unarmed and change
// nothing.
void BoardUnit::ResolveBoardContact(engine::Collider* other, const char* ownTag, const char* otherTag) {
  engine::GameObject* go = other->gameObject();
  if (go->CompareTag(ownTag)) {
    if (!canMerge) return;
    BoardUnit* mate = SameKind(go);
    // The tag alone doesn't prove that the component is there, and a unit must not merge with
    // itself.
    if (!mate || mate == this) return;
    if (mate->currentLevel != currentLevel) {
      ReturnToBase();
      // The mate gets its own callback for this same contact; if it were still armed, it would
      // jump to its own basePos as well.
      mate->canMerge = false;
      return;
    }
    // The dragged unit is the one that disappears: a 4 dropped on a 4 leaves an 8 standing in the
    // mate's slot.
    MergePair(mate, this);
    return;
  }
  if (go->CompareTag(otherTag)) {
    if (!canMerge) return;
    ReturnToBase();
    if (BoardUnit* unit = go->GetComponent<BoardUnit>()) unit->canMerge = false;
    return;
  }
  if (!go->CompareTag("Slot") || !canMerge) return;
  canMerge = false;
  SlotFinish3* slot = go->GetComponent<SlotFinish3>();
  if (!slot || !slot->isFree()) return;
  // The old slot is freed at once, but slotFinish3 keeps pointing to it until the move completes,
  // so slotIndex reports the old number until then.
  ResetSlot();
  // The callback runs later, when either object may be gone, so it holds references it can test
  // instead of raw pointers.
  engine::Ref<BoardUnit> self(this);
  engine::Ref<SlotFinish3> next(slot);
  // A zero-length move: it lands in this frame's tween step, and only then is the slot taken.
  // Until then the unit's own update may have lit the slot it left, so that light goes too.
  engine::Tweens::Move(transform(), slot->transform()->Position(), 0).OnComplete([self, next] {
    if (!self || !next) return;
    // Another unit may have taken the old slot in the meantime, and its light must then stay on.
    if (SlotFinish3* old = self->slotFinish3.Get(); old && old->isFree()) old->SetColorOff();
    self->slotFinish3 = next;
    next->SetBusy();
  });
}

void BoardUnit::MergePair(BoardUnit* main, BoardUnit* sup) {
  // The level is doubled first because ChangeMatText derives looks and values from it: two 8s give
  // the row for 16.
  main->currentLevel *= 2;
  main->ChangeMatText(main->currentLevel, true);
  main->canMerge = false;
  sup->gameObject()->SetActive(false);
  sup->ResetSlot();
  sup->LeaveBoard();
  main->ShowEff();
  // The shop checks come after sup has freed its slot and left its list, so they run against the
  // finished board.
  if (Kelvana::HomeUI* home = Kelvana::HomeUI::Instance()) {
    home->CheckBuyMelee();
    home->CheckBuyShot();
  }
  Kelvana::SoundManager::PlayMusic("merge", false);
}

bool BoardUnit::TakeEnemyHit(engine::Collider* other) {
  engine::GameObject* go = other->gameObject();
  if (go->CompareTag("Bullet")) {
    Bullet* bullet = go->GetComponent<Bullet>();
    if (!bullet || bullet->typeBullet != TypeBullet::EnemyBullet) return false;
    bullet->ReturnToPool();
    // Damage is read after ReturnToPool, so returning a bullet must leave that field intact.
    currentHealth -= static_cast<float>(bullet->damage);
    if (currentHealth <= 0) Die();
    go->SetActive(false);
    return true;
  }
  if (go->CompareTag("EnemyWeapon")) {
    if (Weapon* weapon = go->GetComponent<Weapon>()) currentHealth -= weapon->enemyMeleeDame;
    if (currentHealth <= 0) Die();
    // With its box off, the weapon can't score again on another contact until something switches
    // it back on.
    if (auto* box = go->GetComponent<engine::BoxCollider>()) box->enabled = false;
    return true;
  }
  return false;
}

// Several hits can arrive after health has passed zero; the active check keeps the effect and the
// list removal to one time.
void BoardUnit::Die() {
  if (!gameObject()->ActiveSelf()) return;  // died already
  finish::SpawnDeathEffect(vfxDeath, transform()->Position());
  gameObject()->SetActive(false);
  LeaveBoard();
}

bool BoardUnit::PickNearestEnemy() {
  Kelvana::Level* level = Kelvana::Level::Instance();
  if (!level || !finish::AnyLive(level->listEnemy)) {
    if (PlayerController* p = playerController()) p->isWin = true;
    return false;
  }
  // When live enemies exist but all are out of range, the earlier target is kept and the result is
  // still true, so distance alone never counts as a win.
  if (engine::Transform* nearest = finish::Nearest(level->listEnemy, transform()->Position(), kEnemyRange))
    target = nearest;
  if (target) FaceFlat(target->Position());
  return true;
}

void BoardUnit::FaceFlat(const engine::Vector3& point) { finish::FaceFlat(transform(), point); }

// A killed enemy is hidden, not necessarily destroyed, so a non-null target isn't enough to go on
// fighting it.
bool BoardUnit::TargetActive() const { return target && target->gameObject()->ActiveInHierarchy(); }
