#include "game/services/TweenDemo.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/services/SimpleTween.h"

namespace Kelvana {

namespace {
constexpr float kPopDuration = 0.4f;
constexpr float kPopOutRestoreDelay = 1.0f;  // real time after the pop-out ends
constexpr float kSlomoScale = 0.3f;
constexpr float kSlomoDuration = 2.0f;
}  // namespace

void TweenDemo::Start() {
  SimpleTween::Idle(idle.Get());
  SimpleTween::UpDown(upDown.Get(), 0.3f, 0.5f);
  SimpleTween::HeartBeat(heartBeat.Get(), 1.2f, 0.5f);

  // The listeners live on the buttons and act on the buttons' own objects, so they never outlive
  // what they touch; only the restore after a pop-out waits, and it checks the button is still there.
  if (engine::Button* b = popIn.Get()) {
    engine::Transform* self = b->transform();
    b->onClick.AddListener([self] {
      self->SetLocalScale(engine::Vector3(0));
      SimpleTween::PopIn(self, kPopDuration);
    });
  }
  if (engine::Button* b = popOut.Get()) {
    engine::Transform* self = b->transform();
    b->onClick.AddListener([self] {
      self->SetLocalScale(engine::Vector3(1));
      engine::Ref<engine::Transform> button = self;
      SimpleTween::PopOut(self, kPopDuration).OnComplete([button] {
        engine::Tweens::DelayedCall(kPopOutRestoreDelay, [button] {
          if (engine::Transform* t = button.Get()) t->SetLocalScale(engine::Vector3(1));
        });
      });
    });
  }
  if (engine::Button* b = slomo.Get()) {
    b->onClick.AddListener([] { SimpleTween::Slomo(kSlomoScale, kSlomoDuration); });
  }
  if (engine::Button* b = shake.Get()) {
    b->onClick.AddListener([] { SimpleTween::Shake(engine::Camera::main()); });
  }
}

}  // namespace Kelvana
