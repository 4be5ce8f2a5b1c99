/*
 * Builds one endless sequence at start and leaves the tween engine to drive the leaf, so no
 * per-frame update is needed.
 */
#include "game/runner/CuaGapController.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

void CuaGapController::Start() {
  if (!cuagap) return;
  _loop = engine::Tweens::Sequence()
              .AppendInterval(Wait)
              .Append(engine::Tweens::LocalRotate(cuagap.Get(), {0, 0, 90}, Turn).SetEase(engine::Ease::Linear))
              .AppendInterval(Hold)
              .SetLoops(-1, engine::LoopType::Yoyo)
              .SetTarget(this);
}
