/*
 * Gathers the slots below a parent into a list and gives each one its list position as index, for
 * two layouts that differ only in the extra controller link.
 */
#include "game/finish/SlotNumbering.h"

#include "engine/core/GameObject.h"
#include "game/finish/SlotFinish3.h"
#include "game/level/Gameplay.h"
#include "game/runner/PlayerController.h"

std::vector<engine::Ref<SlotFinish3>> NumberSlots(engine::Transform* parent) {
  std::vector<engine::Ref<SlotFinish3>> out;
  if (!parent) return out;
  for (SlotFinish3* slot : parent->gameObject()->GetComponentsInChildren<SlotFinish3>()) {
    // The size before appending is the new position, so the first slot gets 0.
    slot->index = static_cast<std::int32_t>(out.size());
    out.emplace_back(slot);
  }
  return out;
}

void Finish3Controller::Init() { listSlotFinish3 = NumberSlots(parentPos.Get()); }

void MergeChild2::Init() {
  listSlotFinish2 = NumberSlots(parentPos.Get());
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  if (g && g->playerController) childController = g->playerController->childController;
}
