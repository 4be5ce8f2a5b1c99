#include "app/Session.h"

#include <cstdio>

namespace app {

int RunWindow(const SessionOptions&) {
  std::fprintf(stderr, "kelvana: the window host is not built yet; run with --headless\n");
  return 1;
}

}  // namespace app
