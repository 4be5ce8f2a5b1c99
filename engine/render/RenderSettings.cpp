#include "engine/render/RenderSettings.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
  static RenderSettings s;
  return s;
}

void RenderSettings::Reset() { Current() = RenderSettings{}; }

}  // namespace engine
