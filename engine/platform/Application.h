#pragma once
// Facts about the running application: the persistent data folder, version, identifier, target
// frame rate, network reachability, quitting and opening web addresses.

#include <functional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  /// The player's folder: --data-dir, or $XDG_DATA_HOME/kelvana, or ~/.local/share/kelvana.
  static const std::string& PersistentDataPath();
  /// Sets the folder (created if missing) and reloads the settings store from it.
  static void SetPersistentDataPath(const std::string& dir);
  static std::string Version();
  static std::string Identifier();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static NetworkReachability InternetReachability();
  /// For tests and the offline switch of the command line.
  static void SetInternetReachability(NetworkReachability r);
  /// Whether this program is a playable ad inside an ad network's page (a fact of the build, not
  /// of a run): it must never show ads of its own.
  static bool InsidePlayableAd();
  static void SetInsidePlayableAd(bool inside);
  static bool IsHeadless();
  static void SetHeadless(bool headless);
  /// Asks the host to stop after this frame; quit hooks run then.
  static void Quit();
  /// Hands `url` to the desktop's opener as one argument (never through a shell). Only http and
  /// https addresses are opened; anything else is refused with a log line. Returns whether it was
  /// handed over.
  static bool OpenURL(const std::string& url);
  /// Replaces how addresses are opened (tests, headless runs). Null restores the desktop opener.
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace engine
