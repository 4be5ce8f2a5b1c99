/*
 * Carries the config through a single start: Init arms it, and the next Update starts the ads,
 * disables the component and marks it Initialized.
 */
#include "game/services/Config.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/services/Ads.h"

namespace Kelvana {

void Config::Init() {
  Config* config = Instance();
  // Only None is accepted, so a repeated call cannot restart the sequence.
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
      // Runs before the state changes, so once Initialized() is true the ads have had their Init
      // call, provided an Ads instance existed.
      StartAds();
      SetEnabled(false);
      _state = State::Initialized;
      engine::Log::Info("Config: Initialized");
      return;
  }
  throw std::out_of_range("Config: state " + std::to_string(static_cast<int32_t>(_state)) + " is not known");
}

void Config::StartAds() {
  if (Ads* ads = Ads::Instance()) ads->Init();
}

}  // namespace Kelvana
