/*
 * Connects game code to the device: vibration, the first touch, installed apps, and a few scene
 * and math helpers. Awake fetches the activity, the plug-in and the grading flag, which the
 * vibration calls later read through the singleton instance. The touch queries keep no state and
 * ask the input system afresh on each call. Those that ignore the interface share one test of what
 * lies under the finger.
 */
#include "game/services/Utils.h"

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/AdOverlay.h"
#include "engine/ui/UIRaycaster.h"
#include "game/services/Preference.h"

namespace Kelvana {

using engine::android::Device;
using engine::android::JavaException;
using engine::android::UtilsPlugin;

VibrationArguments ArgumentsOf(VibrationLevel level) {
  switch (level) {
    case VibrationLevel::Flash: return {6, 20};
    case VibrationLevel::Light: return {20, 40};
    case VibrationLevel::Medium: return {40, 100};
    case VibrationLevel::Heavy: return {80, 255};
  }
  return {0, 0};
}

void Utils::Awake() {
  // The activity comes first because createInstance takes it.
  activityContext = Device::CurrentActivity();
  plugin = UtilsPlugin::createInstance(activityContext);
  // API level 26 is where the platform takes a length and an amplitude for one vibration.
  _vibrationCustomizable = Device::SdkInt() > 25;
}

void Utils::OnTriggerEnter(engine::Collider* /*other*/) {
  if (Preference::VibrationOn()) Device::DefaultVibrate();
}

// The switch is checked here because Vibrate itself does not look at it.
void Utils::VibrateGraded(VibrationLevel level) {
  if (!Preference::VibrationOn()) return;
  Utils* self = Instance();
  if (self && self->_vibrationCustomizable) self->Vibrate(level);
}

void Utils::VibrateFlash() { VibrateGraded(VibrationLevel::Flash); }
void Utils::VibrateLight() { VibrateGraded(VibrationLevel::Light); }
void Utils::VibrateMedium() { VibrateGraded(VibrationLevel::Medium); }

// Repeats the checks of VibrateGraded instead of calling it, because that method does not report
// whether it vibrated. The fallback also covers the case of no live instance.
void Utils::VibrateHeavy() {
  if (!Preference::VibrationOn()) return;
  Utils* self = Instance();
  if (self && self->_vibrationCustomizable)
    self->Vibrate(VibrationLevel::Heavy);
  else
    Device::DefaultVibrate();  // the only level with a fallback on older devices
}

void Utils::Vibrate(VibrationLevel level) {
  VibrationArguments a = ArgumentsOf(level);
  UtilsPlugin::Vibrate(plugin, a.milliseconds, a.amplitude);
}

namespace {

bool OverUserInterface(const engine::Vector2& screenPoint) {
  // A full-screen ad or an ad view lies above every canvas.
  if (engine::AdOverlay::Covers(screenPoint)) return true;
  std::vector<engine::RaycastResult> hits;
  engine::UIRaycaster().Raycast(screenPoint, hits);
  for (const auto& h : hits)
    if (h.gameObject) return true;
  return false;
}

// A cancelled touch counts as finished, so a touch the system takes away also ends a hold and
// reports a release.
bool Finished(engine::TouchPhase phase) {
  return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

}  // namespace

// The interface test uses the current position on each call, so a hold that slides onto a button
// stops counting. Testing the phase first spares finished touches the raycast.
bool Utils::NonUIHold() {
  if (engine::Input::TouchCount() == 0) return false;
  engine::Touch t = engine::Input::GetTouch(0);
  return !Finished(t.phase) && !OverUserInterface(t.position);
}

bool Utils::NonUITapped() {
  if (engine::Input::TouchCount() == 0) return false;
  engine::Touch t = engine::Input::GetTouch(0);
  // Only the place where the touch began matters here, since later phases give false.
  return t.phase == engine::TouchPhase::Began && !OverUserInterface(t.position);
}

// Does not test the interface: lifting a finger from a button reports a release too.
bool Utils::TouchReleased() {
  return engine::Input::TouchCount() > 0 && Finished(engine::Input::GetTouch(0).phase);
}

engine::Vector2 Utils::TouchPosition() { return engine::Input::GetTouch(0).position; }

bool Utils::IsAppInstalled(const std::string& bundleId) {
  if (bundleId.empty()) return false;
  // Reaching the activity and its package manager may throw; only the query itself is answered.
  engine::android::JavaObject packageManager = Device::GetPackageManager(Device::CurrentActivity());
  try {
    return static_cast<bool>(Device::GetLaunchIntentForPackage(packageManager, bundleId));
  } catch (const JavaException&) {
    return false;
  }
}

void Utils::SetLayerRecursively(engine::GameObject& go, int layerNumber) {
  go.SetLayer(layerNumber);
  for (engine::Transform* child : go.transform()->Children()) SetLayerRecursively(*child->gameObject(), layerNumber);
}

// Each channel is shifted down, masked to 8 bits and scaled to 0..1: 0xFF8000 gives red 255/255 =
// 1, green 128/255, about 0.502, and blue 0.
engine::Color Utils::ColorFromUint(uint32_t hex) {
  auto channel = [hex](int shift) { return static_cast<float>((hex >> shift) & 0xFFu) / 255.0f; };
  return {channel(16), channel(8), channel(0), 1.0f};
}

// Points (0, 5, 0) and (3, 9, 4) are 5 apart: the root of 9 + 16, with the height difference of 4
// left out.
float Utils::LandDistance(const engine::Vector3& v1, const engine::Vector3& v2) {
  float dx = v1.x - v2.x;
  float dz = v1.z - v2.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace Kelvana
