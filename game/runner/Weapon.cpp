#include "game/runner/Weapon.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/level/Gameplay.h"
#include "game/runner/PlayerController.h"

void Weapon::Start() {
  weapon = gameObject()->GetComponent<engine::BoxCollider>();
  if (weapon) weapon->enabled = false;
  count = 2;
}

void Weapon::Update() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  PlayerController* p = g ? g->playerController.Get() : nullptr;
  if (!p || !p->charIsAttack || !weapon) return;
  if (weapon->enabled) {
    count = 1;
  } else if (count > 0) {
    count -= std::fmod(engine::Time::DeltaTime(), 60.0f);
    if (count <= 0) {
      weapon->enabled = true;
      // A strike can land in the next physics step, before this update sees the volume armed; the
      // countdown must already stand at its re-arm value then, or it would never run again.
      count = 1;
    }
  }
}

void WeaponTheme::Start() {
  const TypeTheme theme = Kelvana::Gameplay::typeTheme();
  const bool gunShown = theme == TypeTheme::Theme1 || theme == TypeTheme::Theme4;
  if (gun) gun->SetActive(gunShown);
  if (lao) lao->SetActive(!gunShown);
}
