/*
 * Start collects the pieces' rigidbodies and hides the whole object; Anim shows it, releases and
 * pushes each piece, then schedules the hiding.
 */
#include "game/runner/effects/BreakBaseAnim.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"

BreakBaseAnim::BreakBaseAnim() { AddAnimationEvent("Anim", [this] { Anim(); }); }

void BreakBaseAnim::Start() {
  rigidbodies.clear();
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
    if (body->gameObject() != gameObject()) rigidbodies.emplace_back(body);
  gameObject()->SetActive(false);
}

void BreakBaseAnim::Anim() {
  // The pieces are hidden until now: thrown while hidden, nobody would see them fly.
  gameObject()->SetActive(true);
  for (const engine::Ref<engine::Rigidbody>& ref : rigidbodies) {
    engine::Rigidbody* body = ref.Get();
    if (!body) continue;
    // A kinematic body ignores forces, so it has to be released before the push.
    body->isKinematic = false;
    body->AddRelativeForce({0, Push, 0});
  }
  // The object may be destroyed before the delay ends, so the call holds a Ref and tests it.
  engine::Ref<engine::GameObject> self(gameObject());
  engine::Tweens::DelayedCall(ShowFor, [self] {
    if (self) self->SetActive(false);
  }).SetTarget(gameObject());
}
