/*
 * Files an animator as the latest hint for its key, replacing whatever held that slot.
 */
#include "engine/anim/PoseSharing.h"

#include "engine/anim/Animator.h"

namespace engine {

void PoseSharing::Offer(const Key& key, Animator* animator) {
  Entry& e = entries_[SlotOf(key)];
  e.key = key;
  e.animator = animator;
}

}  // namespace engine
