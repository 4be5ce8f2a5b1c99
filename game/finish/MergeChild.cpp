#include "game/finish/MergeChild.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Templates.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/SlotFinish3.h"
#include "game/finish/SlotNumbering.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/runner/PlayerController.h"
#include "game/services/Profile.h"

namespace {
using Kelvana::Gameplay;

struct MergeChildStatics {
  bool canDrag = false;
};
// The run's own: a new run starts afresh.
MergeChildStatics& Statics() { return engine::RunLocal<MergeChildStatics>(); }

/// Raised a little so the unit stands on the slot rather than in it.
constexpr float kStandHeight = 0.04f;

engine::Vector3 StandOn(const SlotFinish3* slot) { return slot->transform()->Position() + engine::Vector3{0, kStandHeight, 0}; }

/// Lights (two or more) or unlights the slots of the units of `list` at `level`.
template <class U>
void LightPartners(const std::vector<engine::Ref<U>>& list, std::int32_t level) {
  int count = 0;
  for (const engine::Ref<U>& u : list)
    if (u && u->currentLevel == level) ++count;
  for (const engine::Ref<U>& u : list) {
    if (!u || u->currentLevel != level) continue;
    if (count < 2)
      u->ChangeColorSlotFinishOff();
    else
      u->ChangeColorSlotFinish();
  }
}
}  // namespace

bool MergeChild::canDrag() { return Statics().canDrag; }
void MergeChild::SetcanDrag(bool value) { Statics().canDrag = value; }

void MergeChild::Awake() { SetcanDrag(false); }

void MergeChild::Start() {
  Gameplay* g = Gameplay::Instance();
  if (g && g->playerController) childController = g->playerController->childController;
  // Without a slot group the board's own object holds the slots.
  mergeChild = NumberSlots(mergeGroup ? mergeGroup->transform() : transform());
  freeList.clear();
  for (const engine::Ref<SlotFinish3>& s : mergeChild)
    if (s->isFree()) freeList.push_back(s);
  StartInstantMelee();
  StartInstantChar();
  SetcanDrag(false);
}

engine::GameObject* MergeChild::SpawnObject(const std::string& templ, const engine::Vector3& at, bool faceBack) {
  Gameplay* g = Gameplay::Instance();
  engine::GameObject* go = nullptr;
  try {
    go = engine::Templates::Instantiate(templ, engine::Json::object(), g ? g->transform() : nullptr);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("MergeChild: cannot build board unit '") + templ + "': " + e.what());
    return nullptr;
  }
  if (faceBack) go->transform()->SetEulerAngles({0, 180, 0});
  go->transform()->SetPosition(at);
  return go;
}

void MergeChild::DropObject(engine::GameObject* go, const std::string& templ, const char* kind) {
  engine::Log::Error("MergeChild: template '" + templ + "' has no " + kind + "; the unit is left out");
  engine::GameObject::Destroy(go);
}

SlotFinish3* MergeChild::RestoreSlot(std::int32_t position, const char* what) {
  if (position >= 0 && static_cast<size_t>(position) < freeList.size() && freeList[position])
    return freeList[position].Get();
  const std::string head = "MergeChild '" + gameObject()->Name() + "': " + what + " at slot " +
                           std::to_string(position) + " is past this board's " +
                           std::to_string(freeList.size()) + " slots; ";
  for (const engine::Ref<SlotFinish3>& s : freeList)
    if (s && s->isFree()) {
      engine::Log::Warning(head + "placed on slot " + std::to_string(s->index) + " instead");
      return s.Get();
    }
  engine::Log::Warning(head + "no slot is free, left out");
  return nullptr;
}

void MergeChild::StartInstantMelee() {
  const auto saved = Kelvana::Profile::ListSaveTeammateData();
  if (!saved) return;  // no record: the presets are skipped too
  const bool theme4 = Gameplay::typeTheme() == TypeTheme::Theme4;
  auto place = [this](std::int32_t position, std::int32_t level, bool faceBack, const char* what) {
    SlotFinish3* s = RestoreSlot(position, what);
    if (!s) return;
    TeammateController* unit = SpawnUnit<TeammateController>(prefabMeleeFinish1, StandOn(s), faceBack);
    if (!unit) return;
    s->SetBusy();
    unit->Init(level, s, this);
    listTeammateFinish.emplace_back(unit);
  };
  for (const Kelvana::SaveTeammateFinishData& d : *saved) place(d.indexSlot, d.currentLevel, theme4, "a saved melee unit");
  for (size_t i = 0; i < listIndexTeammate.size() && i < levelTeammate.size(); ++i)
    place(listIndexTeammate[i], levelTeammate[i], false, "a preset melee unit");
}

void MergeChild::StartInstantChar() {
  const auto saved = Kelvana::Profile::ListSaveShotData();
  if (!saved) return;
  const bool theme4 = Gameplay::typeTheme() == TypeTheme::Theme4;
  auto place = [this](std::int32_t position, std::int32_t level, bool faceBack, const char* what) {
    SlotFinish3* s = RestoreSlot(position, what);
    if (!s) return;
    CharFinish1* unit = SpawnUnit<CharFinish1>(prefabCharFinish1, StandOn(s), faceBack);
    if (!unit) return;
    s->SetBusy();
    unit->Init(level, 1, 1.0f, s, this);
    listCharFinish.emplace_back(unit);
  };
  for (const Kelvana::SaveShotFinishData& d : *saved) place(d.indexSlot, d.currentLevel, theme4, "a saved shooter");
  for (size_t i = 0; i < listIndexChar.size() && i < levelChar.size(); ++i)
    place(listIndexChar[i], levelChar[i], false, "a preset shooter");
}

void MergeChild::CheckMergeSlot(std::int32_t levelGun) { LightPartners(listCharFinish, levelGun); }
void MergeChild::CheckMergeMeleeSlot(std::int32_t levelGun) { LightPartners(listTeammateFinish, levelGun); }

bool MergeChild::AnyFreeSlot() const {
  for (const engine::Ref<SlotFinish3>& s : freeList)
    if (s && s->isFree()) return true;
  return false;
}
