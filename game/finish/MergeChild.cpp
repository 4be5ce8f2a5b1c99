#include "game/finish/MergeChild.h"

#include "engine/core/RunState.h"

namespace {
struct MergeChildStatics {
  bool canDrag = false;
};
// The run's own: a new run starts afresh.
MergeChildStatics& Statics() { return engine::RunLocal<MergeChildStatics>(); }
}  // namespace

bool MergeChild::canDrag() { return Statics().canDrag; }
void MergeChild::SetcanDrag(bool value) { Statics().canDrag = value; }

void MergeChild::Awake() { SetcanDrag(false); }
