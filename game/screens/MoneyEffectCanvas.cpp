/*
 * Flies the child coins to a target and hides the effect through a delayed call; Init can be
 * repeated on the same object.
 */
#include "game/screens/MoneyEffectCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Kelvana {

void MoneyEffectCanvas::Init(engine::Transform* target) {
  if (!target) {
    engine::Log::Warning("[MoneyEffectCanvas] '" + gameObject()->Name() + "' has no target; the coins stay put");
    return;
  }
  engine::Transform* self = transform();
  const int coins = self->ChildCount();
  // Recorded once, because on a replay the coins lie at or near the target.
  if (_starts.empty()) {
    _starts.reserve(static_cast<size_t>(coins));
    for (int i = 0; i < coins; ++i) _starts.push_back(self->GetChild(i)->LocalPosition());
  }
  engine::Ref<engine::GameObject> go = gameObject();
  // A replay: the last flight's hide has run, but a coin may still be flying.
  engine::Tweens::Kill(go.Get());
  go->SetActive(true);
  const engine::Vector3 end = target->Position();
  for (int i = 0; i < coins; ++i) {
    engine::Transform* coin = self->GetChild(i);
    engine::Tweens::Kill(coin);
    // A child added after the first Init has no recorded start and flies from where it is.
    if (static_cast<size_t>(i) < _starts.size()) coin->SetLocalPosition(_starts[static_cast<size_t>(i)]);
    engine::Tweens::Move(coin, end, engine::Random::Range(1.0f, 1.5f));
  }
  if (coins == 0) return;
  // Tied to the game object so that the Kill at the next Init also cancels this call; otherwise an
  // early replay would be hidden by the previous flight's timer.
  engine::Tweens::DelayedCall(kHideAfter, [go] {
    if (go) go->SetActive(false);
  }).SetTarget(go.Get());
}

bool MoneyEffectCanvas::Idle() const { return !gameObject()->ActiveSelf(); }

}  // namespace Kelvana
