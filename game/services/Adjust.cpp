#include "game/services/Adjust.h"

#include "engine/core/Log.h"

namespace Kelvana {

void Adjust::Init() {
  Adjust* adjust = Instance();
  if (!adjust) return;
  // The attribution SDK is configured and started here (app token, environment, log level, no
  // background sending, no event buffering, deferred deep links launched) once a stand-in for it
  // exists in the platform layer; the advertising id it reports goes to SetUserId.
  adjust->_initialized = true;
  engine::Log::Info("Adjust: started");
}

}  // namespace Kelvana
