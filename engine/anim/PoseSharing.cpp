#include "engine/anim/PoseSharing.h"

#include "engine/anim/Animator.h"

namespace engine {

void PoseSharing::Offer(size_t slot, Animator* animator) { hints_[slot] = animator; }

}  // namespace engine
