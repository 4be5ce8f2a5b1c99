/*
 * Advances the live, active runners along their local forward axes once a frame, each wrapping by
 * its own distance counter.
 */
#include "content/crowddemo/CrowdMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace content {

using namespace engine;

void CrowdMover::Add(Transform* runner, float speed) { runners_.push_back({Ref<Transform>(runner), speed, 0}); }

void CrowdMover::Update() {
  const float dt = Time::DeltaTime();
  for (Runner& r : runners_) {
    Transform* t = r.transform.Get();
    if (!t || !t->gameObject()->ActiveInHierarchy()) continue;
    float step = r.speed * dt;
    r.travelled += step;
    // With loopLength 100, travelled 100.1 and a step of 0.2, the counter becomes 0.1 and the step
    // -99.8, so overshoot is kept.
    if (loopLength > 0 && r.travelled >= loopLength) {
      r.travelled -= loopLength;
      step -= loopLength;
    }
    t->SetLocalPosition(t->LocalPosition() + t->LocalRotation() * Vector3(0, 0, step));
  }
}

}  // namespace content
