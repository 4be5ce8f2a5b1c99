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
  const engine::Vector3 end = target->Position();
  for (int i = 0; i < self->ChildCount(); ++i)
    engine::Tweens::Move(self->GetChild(i), end, engine::Random::Range(1.0f, 1.5f));
  if (self->ChildCount() == 0) return;
  engine::Ref<engine::GameObject> go = gameObject();
  engine::Tweens::DelayedCall(kHideAfter, [go] {
    if (go) go->SetActive(false);
  }).SetTarget(go.Get());
}

}  // namespace Kelvana
