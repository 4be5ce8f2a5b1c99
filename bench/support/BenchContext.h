#pragma once
// The offscreen OpenGL context of a rendering benchmark: made on first use, kept for the whole
// process (making one is slow), and a clear exit when the machine cannot make one.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/OffscreenContext.h"

namespace bench {

/// The process's context, `width` × `height` (the size of the first call); `program` names the
/// benchmark in the message when there is none.
inline engine::OffscreenContext& OffscreenContextFor(const char* program, int width, int height) {
  static engine::OffscreenContext* context = [&] {
    std::string error;
    auto c = engine::OffscreenContext::Create(width, height, 0, &error);
    if (!c) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      std::exit(1);
    }
    return c.release();
  }();
  return *context;
}

}  // namespace bench
