#pragma once
// The framework's device layer: graded haptics through the native vibration plug-in, queries about
// the first touch that ignore the user interface, whether another app is installed, and a few small
// math and scene helpers. The vibration contract with the plug-in (two integers per level, length
// first) is fixed: the plug-in's other side depends on it.

#include <concepts>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/platform/android/Android.h"
#include "engine/ui/Graphic.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

/// Haptic strengths, from a tick to a thump.
enum class VibrationLevel { Flash = 0, Light = 1, Medium = 2, Heavy = 3 };

/// What the plug-in's Vibrate receives for one level.
struct VibrationArguments {
  int milliseconds = 0;  // length
  int amplitude = 0;     // strength on the platform's 1..255 scale
  bool operator==(const VibrationArguments&) const = default;
};

/// The plug-in arguments of `level`; a value outside the enumeration gives 0 and 0.
VibrationArguments ArgumentsOf(VibrationLevel level);

/// A keyed animation curve as RandomCurveValue reads it: keys in time order, each with a `time`,
/// and the curve's value at any time.
template <class Curve>
concept KeyedCurve = requires(const Curve& curve, float t) {
  { curve.Keys().size() } -> std::convertible_to<size_t>;
  { curve.Keys()[0].time } -> std::convertible_to<float>;
  { curve.Evaluate(t) } -> std::convertible_to<float>;
};

class Utils : public Singleton<Utils> {
 public:
  /// The current activity, as the engine's player publishes it.
  engine::android::JavaObject activityContext;
  /// The instance of the native vibration plug-in.
  engine::android::JavaObject plugin;

  /// Reaches the activity and the plug-in and reads the device's API level. A failure is not
  /// caught: it ends the set-up there (logged by the engine), leaving later fields unset, so the
  /// graded levels stay off and Heavy falls back to the default buzz.
  void Awake() override;
  /// A trigger volume touching this object's own gives the default buzz (while the switch is on).
  void OnTriggerEnter(engine::Collider* other) override;

  /// True once the set-up found API level 26 or later, where the plug-in can grade vibrations.
  bool VibrationCustomizable() const { return _vibrationCustomizable; }

  // Haptics, subject to the player's vibration switch. Flash, Light and Medium need a device that
  // can grade vibrations and do nothing elsewhere; Heavy falls back to the default buzz there.
  static void VibrateFlash();
  static void VibrateLight();
  static void VibrateMedium();
  static void VibrateHeavy();
  /// Calls the plug-in with the level's two numbers, length first. Ignores the switch.
  void Vibrate(VibrationLevel level);

  // The first touch of the current touch list.
  /// A touch is down (not ended or cancelled) and not over a user-interface element.
  static bool NonUIHold();
  /// A touch began this frame and is not over a user-interface element.
  static bool NonUITapped();
  /// The touch ended or was cancelled this frame.
  static bool TouchReleased();
  /// Screen position of the first touch; ask only while a touch exists.
  static engine::Vector2 TouchPosition();

  /// Whether an app with this package name is installed (has a launch intent). An empty name or
  /// a refused query gives false; failing to reach the activity or its package manager throws.
  static bool IsAppInstalled(const std::string& bundleId);

  /// The curve's value at a random time between its first and last keys, both included. A curve
  /// without keys throws std::out_of_range.
  template <KeyedCurve Curve>
  static float RandomCurveValue(const Curve& curve) {
    const auto& keys = curve.Keys();
    if (keys.size() == 0) throw std::out_of_range("RandomCurveValue: the curve has no keys");
    float t = engine::Random::Range(static_cast<float>(keys[0].time), static_cast<float>(keys[keys.size() - 1].time));
    return static_cast<float>(curve.Evaluate(t));
  }

  /// Sets the layer of `go` and of every object below it, inactive ones included.
  static void SetLayerRecursively(engine::GameObject& go, int layerNumber);
  /// A 0xRRGGBB value as an opaque colour; the top byte is ignored.
  static engine::Color ColorFromUint(uint32_t hex);
  /// Distance in the ground plane (x and z), ignoring height.
  static float LandDistance(const engine::Vector3& v1, const engine::Vector3& v2);

 private:
  /// Graded levels: only with the switch on and a device that can grade them.
  static void VibrateGraded(VibrationLevel level);

  bool _vibrationCustomizable = false;
};

}  // namespace Kelvana
