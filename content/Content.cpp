#include "content/Content.h"

namespace content {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
}

}  // namespace content
