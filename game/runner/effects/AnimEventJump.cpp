/*
 * Binds the animation events OffBox and OnBox to one setter that switches the BoxCollider on the
 * Char2048 found above this model. Until Start has found that parent, both events do nothing.
 */
#include "game/runner/effects/AnimEventJump.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/runner/Char2048.h"

AnimEventJump::AnimEventJump() {
  AddAnimationEvent("OffBox", [this] { OffBox(); });
  AddAnimationEvent("OnBox", [this] { OnBox(); });
}

void AnimEventJump::Start() { anim = gameObject()->GetComponentInParent<Char2048>(); }

void AnimEventJump::OffBox() { SetBox(false); }
void AnimEventJump::OnBox() { SetBox(true); }

void AnimEventJump::SetBox(bool on) {
  if (!anim) return;
  if (auto* box = anim->gameObject()->GetComponent<engine::BoxCollider>()) box->enabled = on;
}
