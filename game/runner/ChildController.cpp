/*
 * Runs the squad's row, where members stand one unit apart in local x and moves are tweens whose
 * delayed callbacks finish the job. A merge starts in Merge, waits in _pendingMerges during its
 * slide and ends once in EndMerge, called by the tween or by SettleMergesAtGoal. Joins and losses
 * change listChar2048s; Update notices the new size and re-packs the row. At the goal
 * SetupToFinish1 settles the merges first and then turns members into board units, after which
 * MergeChild::canDrag holds off re-packing and the lose check.
 */
#include "game/runner/ChildController.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/core/Random.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Char2048.h"
#include "game/runner/PlayerController.h"
#include "game/services/Profile.h"
#include "game/services/SoundManager.h"

namespace {
using Kelvana::Gameplay;

void SetCollider(Char2048* member, bool on) {
  if (auto* box = member->gameObject()->GetComponent<engine::BoxCollider>()) box->enabled = on;
}

float LocalX(const Char2048* member) { return member->transform()->LocalPosition().x; }

bool IsGoalScene() {
  Gameplay* g = Gameplay::Instance();
  return g && g->isGoal;
}

// True while units may be dragged on the board or the runner is in its attack. ResortAll does
// nothing then, as it would slide members away from where they stand.
bool SquadHeld() {
  PlayerController* p = ChildController::playerController();
  return MergeChild::canDrag() || (p && p->charIsAttack);
}
}  // namespace

float ChildController::timeAnim() { return Gameplay::dataConfig().timeAnimTween; }
float ChildController::fireRateBase() { return Gameplay::dataConfig().fireRate; }
const std::vector<ColorConfigByLevel>& ChildController::colorConfig() { return Gameplay::dataConfig().colorConfig; }
float ChildController::coeffUpgradeFirerate() { return Gameplay::dataConfig().firerateUpPerLevel; }
std::int32_t ChildController::coeffDmgBase() { return Gameplay::dataConfig().baseCoeffDmg; }
std::int32_t ChildController::coeffDmgUpgrade() { return Gameplay::dataConfig().dmgUpPerLevel; }

PlayerController* ChildController::playerController() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

TypeTheme ChildController::typeTheme() { return Gameplay::typeTheme(); }

FinishController* ChildController::finish() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->finishController.Get() : nullptr;
}

// Both values are computed afresh from the configuration and the saved upgrade levels, so enabling
// the squad again discards what UpdateFireRate added.
void ChildController::OnEnable() {
  fireRate = Tuning::SquadFireRate(Gameplay::dataConfig(), Kelvana::Profile::LevelFireRate());
  coeffDmg = Tuning::SquadCoeffDmg(Gameplay::dataConfig(), Kelvana::Profile::LevelDmg());
  engine::Log::Info(std::to_string(Kelvana::Profile::LevelDmg()));
}

void ChildController::Start() {
  // Room for a long row up front: the lists change during the run, which must not allocate.
  constexpr size_t kRoomyRow = 32;
  listChar2048s.reserve(kRoomyRow);
  _sortScratch.reserve(kRoomyRow);
  _slotScratch.reserve(kRoomyRow);
  _pendingMerges.reserve(kRoomyRow / 2);
  listChar2048s.clear();
  for (Char2048* member : gameObject()->GetComponentsInChildren<Char2048>()) listChar2048s.emplace_back(member);
  currentCount = static_cast<std::int32_t>(listChar2048s.size());
  if (!listChar2048s.empty() && listChar2048s.front()) listChar2048s.front()->playSfx = true;
}

void ChildController::Update() {
  if (listChar2048s.empty() || IsGoalScene()) return;
  const auto count = static_cast<std::int32_t>(listChar2048s.size());
  // Only the number of members is compared. A merge shows up here when EndMerge unlists the
  // absorbed member, a join when AddChar's delay lists the new one.
  if (count == currentCount) return;
  ResortAll();
  CheckSfx();
  currentCount = count;
}

bool ChildController::Remove(Char2048* member) {
  auto it = std::find_if(listChar2048s.begin(), listChar2048s.end(),
                         [member](const engine::Ref<Char2048>& m) { return m.Get() == member; });
  if (it == listChar2048s.end()) return false;
  // Erasing keeps the others in joining order, which CheckSfx and SetupToFinish1 use to break
  // ties.
  listChar2048s.erase(it);
  return true;
}

bool ChildController::AnyActiveMember() const {
  return std::any_of(listChar2048s.begin(), listChar2048s.end(),
                     [](const engine::Ref<Char2048>& m) { return m && m->gameObject()->ActiveInHierarchy(); });
}

// Starts a merge. The survivor's currentLevel rises at once, but the shown number follows only in
// EndMerge, so the two differ during the slide.
void ChildController::Merge(Char2048* c1, Char2048* c2) {
  if (!c1 || !c2) return;
  const std::int32_t maxLevel = Tuning::MaxLevel(Gameplay::dataConfig());
  // Both must be equal and below the top level, which makes the sum below a doubling: 4 and 4 give
  // 8, while 4 and 8 are refused.
  if (c1->currentLevel >= maxLevel || c2->currentLevel >= maxLevel || c1->currentLevel != c2->currentLevel) return;
  ++Kelvana::RunStats::Current().merges;
  c1->canMerge = false;
  c2->canMerge = false;
  const float x1 = LocalX(c1);
  const float x2 = LocalX(c2);
  SetCollider(c1, false);
  SetCollider(c2, false);
  // The member nearer the row's centre survives; on equal distance, the one that reported.
  const bool secondSurvives = !MergeChild::canDrag() && std::abs(x1) > std::abs(x2);
  // With x1 = 2 and x2 = 1 the second survives; with x1 = -1 and x2 = 1 the distances are equal
  // and c1 stays.
  Char2048* main = secondSurvives ? c2 : c1;
  Char2048* absorbed = secondSurvives ? c1 : c2;
  // The absorbed member's place is noted before it slides, because afterwards its x is the
  // survivor's and the hole in the row could no longer be found.
  const float gap = LocalX(absorbed);
  main->currentLevel += absorbed->currentLevel;
  const std::uint32_t id = _nextMergeId++;
  _pendingMerges.push_back(PendingMerge{id, main, absorbed, gap});
  engine::Ref<ChildController> self(this);
  engine::Tweens::LocalMoveX(absorbed->transform(), LocalX(main), timeAnim())
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, id] {
        if (self) self->EndMerge(id);
      });
  Kelvana::SoundManager::PlayMusic("merge", false);
}

// Each EndMerge call erases the front entry, so the loop ends. The flag goes up first, because
// EndMerge and its delayed callback read it to leave gaps open and boxes off.
void ChildController::SettleMergesAtGoal() {
  _atGoal = true;
  while (!_pendingMerges.empty()) EndMerge(_pendingMerges.front().id);
}

// Second half of a merge. Either member may have been destroyed during the slide, so each is
// tested by itself.
void ChildController::EndMerge(std::uint32_t id) {
  auto it = std::find_if(_pendingMerges.begin(), _pendingMerges.end(), [id](const PendingMerge& m) { return m.id == id; });
  if (it == _pendingMerges.end()) return;  // settled when the goal was reached
  Char2048* main = it->main.Get();
  Char2048* absorbed = it->absorbed.Get();
  // Copied out before the erase, which invalidates the iterator and the entry behind it.
  const float gap = it->gap;
  _pendingMerges.erase(it);
  if (absorbed) absorbed->gameObject()->SetActive(false);
  if (main) {
    main->ChangeMatText(main->currentLevel, true);
    engine::Ref<ChildController> self(this);
    engine::Ref<Char2048> mainRef(main);
    // The survivor stays out of contact for one more timeAnim, the time the row takes to close. At
    // the top level it gets its box back but not canMerge.
    engine::Tweens::DelayedCall(timeAnim(), [self, mainRef] {
      if (!self || !mainRef) return;
      // Past the goal every member's box stays off: members walking to the board never merge.
      if (!self->_atGoal) SetCollider(mainRef.Get(), true);
      mainRef->canMerge = mainRef->currentLevel < Tuning::MaxLevel(Gameplay::dataConfig());
    });
  }
  // Unlisting comes before the resort, so MoveMembers leaves the absorbed member alone and the
  // next Update sees the smaller row.
  if (absorbed) Remove(absorbed);
  // Past the goal the row no longer closes up: its members are about to walk to the board.
  if (!MergeChild::canDrag() && gap != 0 && !_atGoal) ResortAfterMerge(gap, gap < 0);
  LoseIfEmpty();
}

// Checked at the end of each merge, since the survivor may have died during the slide and left
// nobody active.
void ChildController::LoseIfEmpty() {
  // Once the squad stands on the board its members are hidden on purpose.
  if (MergeChild::canDrag() || AnyActiveMember()) return;
  if (Gameplay* g = Gameplay::Instance()) g->Lose();
}

// Each member is picked by its own x before it moves. ReSort slides by -multi, so +1 sends it
// toward lower x and -1 toward higher x.
template <class Pick>
void ChildController::MoveMembers(Pick pick, float multi, float time) {
  // A copy: a move may end at once and change nothing in the list, but the list is the squad's.
  const std::vector<engine::Ref<Char2048>> members = listChar2048s;
  for (const engine::Ref<Char2048>& m : members)
    if (m && pick(LocalX(m.Get()))) m->ReSort(time, multi);
}

// Opens a place at xPos with a zero-length move. For xPos = -2 on the left, members at -2 and -3
// go to -3 and -4, which leaves -2 free.
void ChildController::ReSort2048(float xPos, bool left) {
  // The squad itself never turns (in Theme4 each member does), so its left is the world's left
  // in every theme and the members beyond the new place step outward on the fighter's side.
  if (left)
    MoveMembers([xPos](float x) { return x <= xPos; }, +1.0f, 0.0f);
  else
    MoveMembers([xPos](float x) { return x >= xPos; }, -1.0f, 0.0f);
}

// With a gap at x = 2 and left false, a member at 3 moves to 2 outside Theme4. In Theme4 the test
// becomes x <= 2, so members at 1, 0 and -1 move to 2, 1 and 0, including those past the centre.
void ChildController::ResortAfterMerge(float xPos, bool left) {
  // Outside Theme4 the members beyond the gap step inward; in Theme4 the ones between the gap
  // and the centre step outward instead. Either closes the gap, and neither depends on which way
  // the row faces, so the unturned squad shows Theme4 the same move a turned one would.
  const bool leftSide = left != (typeTheme() == TypeTheme::Theme4);
  const float t = timeAnim();
  if (leftSide)
    MoveMembers([xPos](float x) { return x <= xPos; }, -1.0f, t);
  else
    MoveMembers([xPos](float x) { return x >= xPos; }, +1.0f, t);
}

// Rebuilds unit spacing from the rightmost member, which keeps its place: x values of 2, 0 and -1
// become 2, 1 and 0. The order across the track is kept, so no member has to pass another.
void ChildController::ResortAll() {
  if (SquadHeld() || listChar2048s.empty()) return;
  // Kept between re-packs, and an insertion sort (stable, and no buffer): a re-pack during the
  // run allocates nothing once the row has been this long before.
  std::vector<Char2048*>& sorted = _sortScratch;
  sorted.clear();
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) sorted.push_back(m.Get());
  if (sorted.empty()) return;
  for (size_t i = 1; i < sorted.size(); ++i)
    for (size_t j = i; j > 0 && LocalX(sorted[j]) > LocalX(sorted[j - 1]); --j) std::swap(sorted[j], sorted[j - 1]);
  const float right = LocalX(sorted.front());
  const float t = timeAnim();
  for (size_t i = 0; i < sorted.size(); ++i)
    engine::Tweens::LocalMoveX(sorted[i]->transform(), right - static_cast<float>(i), t);
  // The camera point is updated after the slides have had their time, since it is computed from
  // the members' current positions.
  engine::Ref<ChildController> self(this);
  engine::Tweens::DelayedCall(t, [self] {
    if (self) self->UpdateCamFollow();
  });
}

// Aims at the middle between the outermost members, not at the average: members at 2, 1 and -2
// give 0.
void ChildController::UpdateCamFollow() {
  if (!camLookAt) return;
  float lo = std::numeric_limits<float>::max();
  float hi = std::numeric_limits<float>::lowest();
  for (const engine::Ref<Char2048>& m : listChar2048s) {
    if (!m) continue;
    lo = std::min(lo, LocalX(m.Get()));
    hi = std::max(hi, LocalX(m.Get()));
  }
  if (lo > hi) return;
  engine::Tweens::LocalMoveX(camLookAt.Get(), (lo + hi) * 0.5f, 0.2f).SetEase(engine::Ease::Linear);
}

// The comparison is strict, so among equal levels the earliest in the list gets the sound: levels
// 4, 8 and 8 choose the second member.
void ChildController::CheckSfx() {
  Char2048* chosen = nullptr;
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m && (!chosen || m->currentLevel > chosen->currentLevel)) chosen = m.Get();
  if (!chosen) return;
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) m->playSfx = false;
  chosen->playSfx = true;
}

// Adds to the current rate and stops at zero: a rate of 2 changed by -5 gives 0, not a negative
// rate.
void ChildController::UpdateFireRate(int change) {
  fireRate = std::max(fireRate + static_cast<float>(change), 0.0f);
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) m->ChangeFirerate();
}

void ChildController::UpdateSpreadShot(bool spread) {
  spreadShot = spread;
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) m->spreadShot = spread;
}

void ChildController::UpdateMultiShot(bool multi) {
  multiShot = multi;
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) m->multiShot = multi;
}

// Adds a member one unit beyond the lowest x, so a row at 1, 0 and -1 puts it at -2. For half a
// second it has no active box, cannot merge and is not listed; then Update sees the larger count
// and re-packs.
void ChildController::AddChar() {
  float x = std::numeric_limits<float>::max();
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) x = std::min(x, LocalX(m.Get()));
  if (x == std::numeric_limits<float>::max()) x = 0;  // no member to stand beside: the centre
  x -= 1;
  engine::GameObject* go = engine::Templates::Instantiate(prefabChar);
  go->transform()->SetPosition({0, 0, 0});
  if (typeTheme() == TypeTheme::Theme4) {
    go->transform()->SetEulerAngles({0, 180, 0});
    const engine::Vector3 r = go->transform()->EulerAngles();
    std::string rotation = "(";
    rotation += std::to_string(r.x);
    rotation += ", ";
    rotation += std::to_string(r.y);
    rotation += ", ";
    rotation += std::to_string(r.z);
    rotation += ")";
    engine::Log::Info(rotation);
    engine::Log::Info("addchar");
  } else {
    go->transform()->SetRotation(engine::math::Identity());
  }
  Char2048* member = go->GetComponentInChildren<Char2048>(true);
  if (!member) throw std::runtime_error("ChildController: template '" + prefabChar + "' has no Char2048");
  member->canMerge = false;
  SetCollider(member, false);
  go->transform()->SetParent(transform(), true);
  go->transform()->SetLocalPosition({x, 0, 0});
  engine::Ref<ChildController> self(this);
  engine::Ref<Char2048> added(member);
  engine::Tweens::DelayedCall(0.5f, [self, added] {
    if (!self || !added) return;
    self->listChar2048s.push_back(added);
    SetCollider(added.Get(), true);
    added->canMerge = true;
  });
}

// Replaces the rate with the configured value for the saved level, so changes made by
// UpdateFireRate do not carry over.
void ChildController::UpgradeFirerate() {
  fireRate = Tuning::SquadFireRate(Gameplay::dataConfig(), Kelvana::Profile::LevelFireRate());
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) m->ChangeFirerate();
  if (updateEff) updateEff->Emit(10);
}

void ChildController::UpgradeDmg() {
  coeffDmg = Tuning::SquadCoeffDmg(Gameplay::dataConfig(), Kelvana::Profile::LevelDmg());
  if (updateEff) updateEff->Emit(10);
}

// Merges are settled before the list is read, so an absorbed member is neither sorted nor given a
// slot. Members and slots are then paired by index: the strongest takes the first free slot.
void ChildController::SetupToFinish1() {
  SettleMergesAtGoal();
  FinishController* f = finish();
  MergeChild* board = f ? f->gameObject()->GetComponentInChildren<MergeChild>() : nullptr;
  // Kept between goals and reserved at Start, like the re-pack's order: the goal allocates nothing.
  std::vector<SlotFinish3*>& free = _slotScratch;
  free.clear();
  if (board) {
    for (const engine::Ref<SlotFinish3>& s : board->mergeChild)
      if (s && s->isFree()) free.push_back(s.Get());
  } else {
    engine::Log::Warning("ChildController: the finish has no merge board; the squad leaves the track");
  }
  std::vector<Char2048*>& sorted = _sortScratch;
  sorted.clear();
  for (const engine::Ref<Char2048>& m : listChar2048s)
    if (m) sorted.push_back(m.Get());
  // This case also covers a missing board, so below this point board is not null.
  if (free.empty()) {
    for (Char2048* m : sorted) m->gameObject()->SetActive(false);
    MergeChild::SetcanDrag(true);
    return;
  }
  // Highest level first, equal levels in joining order (an insertion sort is stable and needs no buffer).
  for (size_t i = 1; i < sorted.size(); ++i)
    for (size_t j = i; j > 0 && sorted[j]->currentLevel > sorted[j - 1]->currentLevel; --j)
      std::swap(sorted[j], sorted[j - 1]);
  // With five members and three slots, the three highest levels walk and the other two are hidden,
  // which allows dragging without waiting for an arrival.
  const size_t k = std::min(sorted.size(), free.size());
  // Four handles fit the tween's callback without a heap block.
  const engine::ObjectHandle selfHandle = Handle();
  const engine::ObjectHandle boardHandle = board->Handle();
  for (size_t i = 0; i < k; ++i) {
    const engine::ObjectHandle memberHandle = sorted[i]->Handle();
    const engine::ObjectHandle slotHandle = free[i]->Handle();
    // Handles are resolved on arrival, since the squad, a member or a slot may be destroyed during
    // the walk; the callback then does nothing. The board alone may be gone, as Finish3Reset tests
    // for it before listing the unit.
    sorted[i]->SetupToPosGoal1(free[i]->transform()->Position(), [selfHandle, memberHandle, slotHandle, boardHandle] {
      auto* self = static_cast<ChildController*>(engine::ObjectTable::Resolve(selfHandle));
      auto* member = static_cast<Char2048*>(engine::ObjectTable::Resolve(memberHandle));
      auto* slot = static_cast<SlotFinish3*>(engine::ObjectTable::Resolve(slotHandle));
      auto* boardNow = static_cast<MergeChild*>(engine::ObjectTable::Resolve(boardHandle));
      if (!self || !member || !slot) return;
      self->Finish3Reset(member->transform()->Position(), member->currentLevel, slot, boardNow);
      member->gameObject()->SetActive(false);
      if (typeTheme() == TypeTheme::Theme4) slot->transform()->SetEulerAngles({0, 180, 0});
      // The slot becomes busy only on arrival; until then the pairing by index keeps walkers on
      // separate entries of the free list.
      slot->SetBusy();
      MergeChild::SetcanDrag(true);
    });
  }
  for (size_t i = k; i < sorted.size(); ++i) sorted[i]->gameObject()->SetActive(false);
  if (k < sorted.size()) MergeChild::SetcanDrag(true);
}

void ChildController::Finish3Reset(const engine::Vector3& pos, std::int32_t lv, SlotFinish3* sf, MergeChild* f) {
  CharFinish1* unit = MergeChild::SpawnUnit<CharFinish1>(prefabCharFinish1, pos + engine::Vector3{0, 0.04f, 0},
                                                         typeTheme() == TypeTheme::Theme4);
  if (!unit) return;
  unit->Init(lv, coeffDmg, fireRate, sf, f);
  if (f) f->listCharFinish.emplace_back(unit);
}

// A slot is returned only together with a board, so callers may use board after testing the slot
// alone.
SlotFinish3* ChildController::BuySlot(MergeChild*& board) {
  FinishController* f = finish();
  board = f ? f->gameObject()->GetComponent<MergeChild>() : nullptr;
  std::vector<SlotFinish3*> candidates;
  if (board)
    for (const engine::Ref<SlotFinish3>& s : board->freeList)
      if (s && s->isFree()) candidates.push_back(s.Get());
  if (candidates.empty()) {
    engine::Log::Warning("ChildController: no free slot on the board; nothing bought");
    return nullptr;
  }
  // Two or more candidates never give the last one.
  const int r = engine::Random::Range(0, static_cast<int>(candidates.size()) - 1);
  return candidates[static_cast<size_t>(r)];
}

// The slot is marked busy only once the unit exists, so a failed spawn leaves it free for the next
// purchase.
void ChildController::BuyNewShot() {
  MergeChild* board = nullptr;
  SlotFinish3* slot = BuySlot(board);
  if (!slot) return;
  CharFinish1* unit = MergeChild::SpawnUnit<CharFinish1>(
      prefabCharFinish1, slot->transform()->Position() + engine::Vector3{0, 0.04f, 0}, typeTheme() == TypeTheme::Theme4);
  if (!unit) return;
  slot->SetBusy();
  unit->Init(2, coeffDmg, fireRate, slot, board);
  board->listCharFinish.emplace_back(unit);
}

// Works like BuyNewShot, but the unit gets no damage multiplier or fire rate and goes into
// listTeammateFinish.
void ChildController::BuyNewMelee() {
  MergeChild* board = nullptr;
  SlotFinish3* slot = BuySlot(board);
  if (!slot) return;
  TeammateController* unit = MergeChild::SpawnUnit<TeammateController>(
      prefabMeleeFinish1, slot->transform()->Position() + engine::Vector3{0, 0.04f, 0}, typeTheme() == TypeTheme::Theme4);
  if (!unit) return;
  slot->SetBusy();
  unit->Init(3, slot, board);
  board->listTeammateFinish.emplace_back(unit);
}
