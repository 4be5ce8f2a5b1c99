#pragma once
// The attribution wrapper. Boot starts it once; events tracked before that are dropped.

#include "game/shell/Singleton.h"

namespace Kelvana {

class Adjust : public Singleton<Adjust> {
 public:
  enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
  enum class Environment { Sandbox, Production };

  /// How chatty the attribution SDK is.
  LogLevel logLevel = LogLevel::Verbose;
  /// Which attribution environment receives the data.
  Environment environment = Environment::Production;

  /// Starts attribution (run by the boot sequence).
  static void Init();

  bool Initialized() const { return _initialized; }

 private:
  /// The advertising id is not used by the game.
  void SetUserId(const char* /*id*/) {}

  bool _initialized = false;
};

}  // namespace Kelvana
