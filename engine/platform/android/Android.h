#pragma once
// The Android side of the device, simulated so the game's device services run, and are tested, on
// the desktop: the activity the engine's player publishes, the system's API level, the package
// manager's launch-intent query, the engine's default vibration, and the native vibration plug-in
// com.ferrowin.utilslibrary.Utils.
//
// What the simulated device answers comes from one static configuration (Device::Config), which
// tests and the command line change; Device::Reset puts the defaults back. Every vibration is
// written to the log and recorded, so a test or a headless run can read what the device was asked
// to do. Calls fail the way the Java side does: by throwing JavaException.

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::android {

/// A reference to an object on the Java side. Id 0 is the null reference.
struct JavaObject {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaObject&) const = default;
};

/// A failure on the Java side: a class that cannot be loaded, a call on a null or wrong object,
/// an exception thrown by the called method.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the simulated device answers.
struct DeviceConfig {
  /// android.os.Build$VERSION.SDK_INT.
  int sdkInt = 33;
  /// Whether the engine's player class has an activity to hand out.
  bool activityPublished = true;
  /// Whether the plug-in class com.ferrowin.utilslibrary.Utils can be loaded.
  bool utilsPluginPresent = true;
  /// Packages that have a launch intent (that is, are installed and launchable).
  std::set<std::string> launchablePackages;
  /// Makes getLaunchIntentForPackage throw, as it may on a restricted device.
  bool launchIntentQueryFails = false;
};

/// One call of the plug-in's Vibrate, with the two integers it received.
struct PluginVibration {
  int milliseconds = 0;
  int amplitude = 0;
  bool operator==(const PluginVibration&) const = default;
};

/// The device: activity, API level, package manager and the engine's default vibration.
class Device {
 public:
  /// The configuration the device answers from; change it before the calls that read it.
  static DeviceConfig& Config();
  /// Restores the default configuration, forgets every Java object handed out and every call
  /// recorded.
  static void Reset();

  /// The current activity, as the engine's player class publishes it; null when it has none.
  static JavaObject CurrentActivity();
  /// The device's API level (android.os.Build$VERSION.SDK_INT).
  static int SdkInt();
  /// activity.getPackageManager(). Throws unless `activity` is the current activity.
  static JavaObject GetPackageManager(JavaObject activity);
  /// packageManager.getLaunchIntentForPackage(packageName): an intent, or null when the package is
  /// not installed. Throws on a call that is not on a package manager, or when configured to fail.
  static JavaObject GetLaunchIntentForPackage(JavaObject packageManager, const std::string& packageName);

  /// The engine's default vibration: a plain buzz of the device's default length.
  static void DefaultVibrate();
  /// Default vibrations given since the last Reset.
  static int DefaultVibrationCount();
};

/// The native plug-in class com.ferrowin.utilslibrary.Utils. Method names are spelt as the
/// plug-in defines them.
class UtilsPlugin {
 public:
  static constexpr const char* kClassName = "com.ferrowin.utilslibrary.Utils";

  /// Static createInstance(activity): a new plug-in instance. Throws when the class cannot be
  /// loaded or `activity` is not the current activity.
  static JavaObject createInstance(JavaObject activity);
  /// Vibrate(int, int) on an instance: one short vibration of `milliseconds` at `amplitude` (the
  /// platform's 1..255 scale). Throws unless `instance` came from createInstance.
  static void Vibrate(JavaObject instance, int milliseconds, int amplitude);
  /// Every Vibrate call received since the last Reset, oldest first.
  static const std::vector<PluginVibration>& Calls();
};

}  // namespace engine::android
