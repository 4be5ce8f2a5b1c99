#pragma once
// A stand-in for an install-attribution SDK, so the game's attribution wrapper runs, and is
// tested, on the desktop. It is configured and started once, tracks events by token and hands out
// the device's advertising id asynchronously. Instead of sending, it appends every tracked event
// as one JSON line to EventFilePath() in the persistent data folder:
//
//   {"seq":1,"event":"abc123","time":12.5,"environment":"production"}
//
// (seq counts the run's events from 1; time is real time since start in seconds). The app token
// is a secret of the build and is never written to the file or the log; event tokens appear only
// in the file, which is the record of what would have been sent.
//
// Answers (the attribution-changed callback, the advertising id) arrive on the main thread from
// the frame loop on the frame after they were asked for, never inside the asking call. When the
// World that drives it ends, the run ends: the SDK is no longer started and unanswered requests
// are dropped.

#include <functional>
#include <string>

namespace engine::attribution {

enum class Environment { Sandbox, Production };
enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// Where the installation came from, as the attribution-changed callback reports it.
struct AttributionData {
  std::string trackerToken;
  std::string trackerName = "Organic";
  std::string network = "Organic";
  std::string campaign;
  std::string adgroup;
  std::string creative;
  std::string clickLabel;
  std::string adid;
};

struct Config {
  Config(std::string appToken, Environment environment, bool allowSuppressLogLevel = false)
      : appToken(std::move(appToken)), environment(environment), allowSuppressLogLevel(allowSuppressLogLevel) {}

  std::string appToken;
  Environment environment;
  /// Without it a Suppress log level is read as Assert.
  bool allowSuppressLogLevel;
  LogLevel logLevel = LogLevel::Info;
  // Kept as given; the desktop has no background and writes each event at once, so neither
  // changes what lands in the file.
  bool sendInBackground = false;
  bool eventBufferingEnabled = false;
  bool launchDeferredDeeplink = true;
  std::function<void(const AttributionData&)> attributionChanged;
};

class Attribution {
 public:
  /// Starts the SDK with `config`; later calls are ignored with a warning. The attribution-changed
  /// callback, when given, is told the (organic) attribution on the next frame.
  static void Start(const Config& config);
  static bool IsStarted();
  /// Appends the event to the event file; dropped with a warning before Start.
  static void TrackEvent(const std::string& eventToken);
  /// Hands the advertising id (32 hexadecimal digits, fixed for the data folder) to `onAdid` on
  /// the next frame.
  static void GetAdid(std::function<void(const std::string&)> onAdid);
  /// PersistentDataPath() + "/attribution_events.jsonl".
  static std::string EventFilePath();
  /// Forgets the run: not started, no pending answers, event count back to 0.
  static void Reset();

  /// Runs the answers that are due. Called by the SDK's clock every frame.
  static void Tick();

 private:
  friend class AttributionClock;
  static void EndRun();
};

}  // namespace engine::attribution
