/*
 * Start schedules the object's destruction selfdestruct_in seconds ahead, unless that is zero.
 */
#include "game/runner/effects/SelfDestruct.h"

#include "engine/core/GameObject.h"

void SelfDestruct::Start() {
  if (selfdestruct_in != 0) engine::GameObject::Destroy(gameObject(), selfdestruct_in);
}
