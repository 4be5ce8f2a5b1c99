/*
 * Starts the attribution SDK with the settings held by the singleton and forwards event tokens to
 * it, using _initialized, set right after the start call, as the gate.
 */
#include "game/services/Adjust.h"

#include "engine/core/Object.h"

namespace Kelvana {

namespace attribution = engine::attribution;

void Adjust::Init() {
  Adjust* adjust = Instance();
  if (!adjust) return;
  attribution::Config config(AppToken, adjust->environment, true);
  config.logLevel = adjust->logLevel;
  config.sendInBackground = false;
  config.eventBufferingEnabled = false;
  config.launchDeferredDeeplink = true;
  config.attributionChanged = [](const attribution::AttributionData&) {};
  attribution::Attribution::Start(config);
  adjust->_initialized = true;
  // The answer comes on a later frame; the wrapper may be gone by then.
  engine::Ref<Adjust> self = adjust;
  attribution::Attribution::GetAdid([self](const std::string& id) {
    if (Adjust* a = self.Get()) a->SetUserId(id);
  });
}

void Adjust::TrackEvent(const char* token) {
  Adjust* adjust = Instance();
  // A null token is turned into an empty string, so the SDK call is not handed a null pointer.
  if (adjust && adjust->_initialized) attribution::Attribution::TrackEvent(token ? token : "");
}

}  // namespace Kelvana
