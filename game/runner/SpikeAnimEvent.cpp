/*
 * Switches the animator off at start and on again at contact with an object tagged "2048"; nothing
 * here switches it off afterwards.
 */
#include "game/runner/SpikeAnimEvent.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void SpikeAnimEvent::Start() {
  anim = gameObject()->GetComponent<engine::Animator>();
  if (anim) anim->SetEnabled(false);
}

void SpikeAnimEvent::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (go && go->CompareTag("2048") && anim) anim->SetEnabled(true);
}
