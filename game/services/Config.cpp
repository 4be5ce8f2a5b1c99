#include "game/services/Config.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Kelvana {

void Config::Init() {
  Config* config = Instance();
  if (config && config->_state == State::None) config->_state = State::Initializing;
}

bool Config::Initialized() {
  Config* config = Instance();
  return config && config->_state == State::Initialized;
}

void Config::Update() {
  switch (_state) {
    case State::None:
    case State::Initialized:
      return;
    case State::Initializing:
      StartAds();
      SetEnabled(false);
      _state = State::Initialized;
      engine::Log::Info("Config: Initialized");
      return;
  }
  throw std::out_of_range("Config: state " + std::to_string(static_cast<int32_t>(_state)) + " is not known");
}

void Config::StartAds() {
  // The ads facade (Ads::Init) is started here once it exists; until then there is nothing to
  // start, and nothing asks the facade for an ad before it is ready.
}

}  // namespace Kelvana
