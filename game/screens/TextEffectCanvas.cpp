#include "game/screens/TextEffectCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Kelvana {

void TextEffectCanvas::OnEnable() {
  // A pop still running from the last showing ends first: completing a punch puts the scale back
  // where it started, so repeated pops never drift.
  engine::Tweens::Kill(transform(), true);
  engine::Tweens::Kill(gameObject());
  engine::Tweens::PunchScale(transform(), {1.2f, 1.2f, 1.2f}, 0.5f, 0, 2);
  engine::Ref<engine::GameObject> go = gameObject();
  engine::Tweens::DelayedCall(kShownFor, [go] {
    if (go) go->SetActive(false);
  }).SetTarget(go.Get());
}

}  // namespace Kelvana
