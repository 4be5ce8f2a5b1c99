/*
 * Plays the Java side of an Android device out of a single DeviceState. A Java object is nothing
 * more than an id here: Make issues it and notes its kind, and Expect checks that kind before a
 * call goes ahead. Calls therefore chain: the activity handle opens the package manager or the
 * plug-in instance, and those handles in turn are needed to query intents or to vibrate.
 */
#include "engine/platform/android/Android.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine::android {
namespace {

enum class Kind { Activity, PackageManager, Intent, UtilsInstance };

struct DeviceState {
  DeviceConfig config;
  std::map<uint64_t, Kind> objects;  // every Java object handed out, by id
  uint64_t nextId = 1;
  JavaObject activity;  // made on first request, then the same object every time
  std::vector<PluginVibration> pluginCalls;
  int defaultVibrations = 0;
};

DeviceState& State() { return RunLocal<DeviceState>(); }

JavaObject Make(Kind kind) {
  DeviceState& s = State();
  JavaObject o{s.nextId++};
  s.objects[o.id] = kind;
  return o;
}

// The Java side's NullPointerException or ClassCastException, for a call on the wrong receiver.
void Expect(JavaObject o, Kind kind, const char* call) {
  if (!o) throw JavaException(std::string("java.lang.NullPointerException: ") + call + " on a null object");
  auto it = State().objects.find(o.id);
  // An id missing from the table fails like one of the wrong kind, so a handle kept across Reset
  // ends here, not in the null case.
  if (it == State().objects.end() || it->second != kind)
    throw JavaException(std::string("java.lang.ClassCastException: ") + call + " on an object of another class");
}

}  // namespace

DeviceConfig& Device::Config() { return State().config; }

void Device::Reset() {
  // Ids keep counting up, so a handle kept from before the reset never matches a new object.
  uint64_t nextId = State().nextId;
  State() = DeviceState{};
  State().nextId = nextId;
}

JavaObject Device::CurrentActivity() {
  DeviceState& s = State();
  // Tested before the cached handle: unpublishing hides the activity without forgetting it, and
  // publishing again returns the same id.
  if (!s.config.activityPublished) return {};
  if (!s.activity) s.activity = Make(Kind::Activity);
  return s.activity;
}

int Device::SdkInt() { return State().config.sdkInt; }

JavaObject Device::GetPackageManager(JavaObject activity) {
  Expect(activity, Kind::Activity, "getPackageManager");
  return Make(Kind::PackageManager);
}

JavaObject Device::GetLaunchIntentForPackage(JavaObject packageManager, const std::string& packageName) {
  Expect(packageManager, Kind::PackageManager, "getLaunchIntentForPackage");
  const DeviceConfig& c = State().config;
  // The receiver is checked first, so a null package manager reports the null pointer even when
  // the query is set to fail.
  if (c.launchIntentQueryFails) throw JavaException("java.lang.SecurityException: package query refused");
  if (!c.launchablePackages.contains(packageName)) return {};
  return Make(Kind::Intent);
}

void Device::DefaultVibrate() {
  ++State().defaultVibrations;
  Log::Info("android: default vibration");
}

int Device::DefaultVibrationCount() { return State().defaultVibrations; }

JavaObject UtilsPlugin::createInstance(JavaObject activity) {
  // Comes before the activity check, so a missing plug-in is reported even for a null activity.
  if (!State().config.utilsPluginPresent)
    throw JavaException(std::string("java.lang.ClassNotFoundException: ") + kClassName);
  Expect(activity, Kind::Activity, "createInstance");
  return Make(Kind::UtilsInstance);
}

void UtilsPlugin::Vibrate(JavaObject instance, int milliseconds, int amplitude) {
  Expect(instance, Kind::UtilsInstance, "Vibrate");
  // Reached only once the receiver has passed, so a call that throws leaves no record.
  State().pluginCalls.push_back({milliseconds, amplitude});
  Log::Info("android: vibrate " + std::to_string(milliseconds) + " ms at amplitude " + std::to_string(amplitude));
}

// The reference is to the live list: later vibrations show up in it, and Reset empties it.
const std::vector<PluginVibration>& UtilsPlugin::Calls() { return State().pluginCalls; }

}  // namespace engine::android
