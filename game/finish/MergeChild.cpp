#include "game/finish/MergeChild.h"

namespace {
struct MergeChildStatics {
  bool canDrag = false;
};
MergeChildStatics& Statics() {
  static MergeChildStatics statics;
  return statics;
}
}  // namespace

bool MergeChild::canDrag() { return Statics().canDrag; }
void MergeChild::SetcanDrag(bool value) { Statics().canDrag = value; }

void MergeChild::Awake() { SetcanDrag(false); }
