/*
 * Keeps a slot's taken flag and its trigger box in step, and tests whether a point lies over the
 * slot. Freeing a slot also hides the highlight, while taking it leaves the highlight as it was.
 */
#include "game/finish/SlotFinish3.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void SlotFinish3::SetFree() {
  _isFree = true;
  if (boxCollider) boxCollider->enabled = true;
  if (vfx) vfx->SetActive(false);
}

void SlotFinish3::SetBusy() {
  _isFree = false;
  if (boxCollider) boxCollider->enabled = false;
}

void SlotFinish3::SetColor() {
  if (vfx) vfx->SetActive(true);
}

void SlotFinish3::SetColorOff() {
  if (vfx) vfx->SetActive(false);
}

bool SlotFinish3::InBound(const engine::Vector3& pos) const {
  if (!bounderXMax || !bounderXMin || !bounderZMax || !bounderZMin) return false;
  // With x markers at 1 and 3, x = 2 is inside but 3 is not.
  return bounderZMin->Position().z < pos.z && pos.z < bounderZMax->Position().z &&
         bounderXMin->Position().x < pos.x && pos.x < bounderXMax->Position().x;
}
