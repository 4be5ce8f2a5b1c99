#pragma once
// The attribution wrapper. Boot starts it once; events tracked before that are dropped. The app
// token and the event tokens are build-time settings (all empty by default) and never logged.

#include "BuildSettings.h"
#include "engine/platform/attribution/Attribution.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

class Adjust : public Singleton<Adjust> {
 public:
  using LogLevel = engine::attribution::LogLevel;
  using Environment = engine::attribution::Environment;

  static constexpr const char* AppToken = kelvana_build::AttributionAppToken;
  static constexpr const char* LevelStart = kelvana_build::AttributionLevelStart;
  static constexpr const char* RwClicked = kelvana_build::AttributionRwClicked;
  static constexpr const char* RwShown = kelvana_build::AttributionRwShown;
  static constexpr const char* RwWatched = kelvana_build::AttributionRwWatched;
  static constexpr const char* FsShown = kelvana_build::AttributionFsShown;

  /// How chatty the attribution SDK is.
  LogLevel logLevel = LogLevel::Verbose;
  /// Which attribution environment receives the data.
  Environment environment = Environment::Production;

  /// Configures and starts the attribution SDK (run by the boot sequence).
  static void Init();
  /// Tracks an event by token once started; before that, nothing.
  static void TrackEvent(const char* token);

  bool Initialized() const { return _initialized; }

 private:
  /// The advertising id is not used by the game.
  void SetUserId(const std::string& /*id*/) {}

  bool _initialized = false;
};

}  // namespace Kelvana
