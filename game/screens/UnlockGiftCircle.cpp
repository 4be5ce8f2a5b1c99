/*
 * Swaps a circle between two looks by activating one object and deactivating the other.
 */
#include "game/screens/UnlockGiftCircle.h"

namespace {
// An unset reference is skipped, so either look may be absent.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

namespace Kelvana {

void UnlockGiftCircle::ShowComplete() {
  Show(Complete, true);
  Show(nextStage, false);
}

void UnlockGiftCircle::ShowNext() {
  Show(Complete, false);
  Show(nextStage, true);
}

}  // namespace Kelvana
