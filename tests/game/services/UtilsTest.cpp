// The device layer: graded vibrations reach the plug-in with the level's two integers, the
// player's switch and the device's API level decide who vibrates, touch queries ignore the UI.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/android/Android.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Preference.h"
#include "game/services/Utils.h"

namespace Kelvana {
namespace {

using engine::android::Device;
using engine::android::PluginVibration;
using engine::android::UtilsPlugin;

struct TempDataDir {
  // The process id is the same for all tests in one run, so a counter gives each fixture its own
  // directory, ending in -0, -1 and so on. Otherwise a vibration switch saved as off by one test
  // could be read by the next.
  static inline int count = 0;
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("kelvana-utils-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
  TempDataDir() { engine::Application::SetPersistentDataPath(path.string()); }
  ~TempDataDir() { std::filesystem::remove_all(path); }
};

class UtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device's settings and counters are static and outlive a test, so they are reset on both
    // sides of it. A changed API level or a recorded vibration would otherwise show up in the next
    // test.
    Device::Reset();
  }
  void TearDown() override { Device::Reset(); }

  engine::LogCapture quiet;  // the device logs every vibration
  TempDataDir data;          // outlives the world, which writes the settings when it shuts down
  engine::Runtime world;
};

TEST_F(UtilsTest, EachLevelReachesThePluginWithLengthThenStrength) {
  Device::Config().sdkInt = 26;
  Utils::VibrateFlash();
  Utils::VibrateLight();
  Utils::VibrateMedium();
  Utils::VibrateHeavy();
  // A value beyond the four levels above is not dropped: it reaches the plug-in with zero length
  // and zero strength.
  Utils::Instance()->Vibrate(static_cast<VibrationLevel>(4));
  // Compared as one list, so the order of the calls is checked as well as each pair. Light, for
  // example, is a length of 20 and a strength of 40.
  EXPECT_EQ(UtilsPlugin::Calls(),
            (std::vector<PluginVibration>{{6, 20}, {20, 40}, {40, 100}, {80, 255}, {0, 0}}));
  EXPECT_EQ(Device::DefaultVibrationCount(), 0);
}

TEST_F(UtilsTest, OnApiLevel25OnlyHeavyVibratesWithTheDefaultBuzz) {
  Device::Config().sdkInt = 25;
  Utils::VibrateFlash();
  Utils::VibrateLight();
  Utils::VibrateMedium();
  // Checked before the heavy call, so the one buzz counted afterwards must come from it.
  EXPECT_EQ(Device::DefaultVibrationCount(), 0);
  Utils::VibrateHeavy();
  EXPECT_EQ(Device::DefaultVibrationCount(), 1);
  EXPECT_TRUE(UtilsPlugin::Calls().empty());
}

// Old devices reach the engine's buzz, newer ones the plug-in: the switch must stop both.
class UtilsSwitchOffTest : public UtilsTest, public ::testing::WithParamInterface<int> {};

TEST_P(UtilsSwitchOffTest, NoVibrationReachesThePluginOrTheEngine) {
  Device::Config().sdkInt = GetParam();
  Preference::SetVibrationOn(false);
  Utils::VibrateFlash();
  Utils::VibrateLight();
  Utils::VibrateMedium();
  Utils::VibrateHeavy();
  // The trigger callback is tried too, so that the switch is checked on this path as well as on
  // the static calls.
  Utils::Instance()->OnTriggerEnter(nullptr);
  EXPECT_TRUE(UtilsPlugin::Calls().empty());
  EXPECT_EQ(Device::DefaultVibrationCount(), 0);
}

// One API level for each route. The names become Api25 and Api33, since a bare number says little
// in a test report and test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ApiLevels, UtilsSwitchOffTest, ::testing::Values(25, 33),
                         [](const auto& info) { return "Api" + std::to_string(info.param); });

TEST_F(UtilsTest, MissingPluginStopsSetUpAndLeavesOnlyTheHeavyFallback) {
  // Has to be set before the first call of Instance, because that is when the plug-in is looked
  // up.
  Device::Config().utilsPluginPresent = false;
  engine::LogCapture log;
  Utils* utils = Utils::Instance();
  ASSERT_NE(utils, nullptr);
  EXPECT_TRUE(log.Contains("ClassNotFoundException"));
  // The activity is fetched before the plug-in, so set-up stops half way: the context is there and
  // the plug-in is not.
  EXPECT_TRUE(utils->activityContext);
  EXPECT_FALSE(utils->plugin);
  EXPECT_FALSE(utils->VibrationCustomizable());
  // Without the plug-in the device is treated like an old one: light stays silent and heavy uses
  // the default buzz.
  Utils::VibrateLight();
  EXPECT_EQ(Device::DefaultVibrationCount(), 0);
  Utils::VibrateHeavy();
  EXPECT_EQ(Device::DefaultVibrationCount(), 1);
  EXPECT_TRUE(UtilsPlugin::Calls().empty());
}

TEST_F(UtilsTest, IsAppInstalledAsksForALaunchIntent) {
  Device::Config().launchablePackages = {"com.example.maps"};
  EXPECT_TRUE(Utils::IsAppInstalled("com.example.maps"));
  EXPECT_FALSE(Utils::IsAppInstalled("com.example.absent"));
  EXPECT_FALSE(Utils::IsAppInstalled(""));
  // The package is still listed as launchable, so the false below comes from the failing query,
  // which is caught and counts as not installed.
  Device::Config().launchIntentQueryFails = true;
  EXPECT_FALSE(Utils::IsAppInstalled("com.example.maps"));
  // Reaching the package manager is not guarded: with no activity the failure surfaces.
  Device::Config().activityPublished = false;
  // The query is still set to fail, yet this throws: the missing activity is met earlier, outside
  // the part that catches.
  EXPECT_THROW(Utils::IsAppInstalled("com.example.maps"), engine::android::JavaException);
  // An empty name is answered before the activity is needed, so it gives false even here.
  EXPECT_FALSE(Utils::IsAppInstalled(""));
}

TEST_F(UtilsTest, TouchQueriesFollowTheFirstTouchAndIgnoreTheUserInterface) {
  engine::Input& input = world.GetInput();
  // Queued input is taken in by a frame, so one is run before the queries are asked.
  auto touch = [&](engine::InputEvent::Type type) {
    input.Queue({type, {300, 400}, 0});
    world.Frame(1.0 / 60);
  };
  EXPECT_FALSE(Utils::NonUIHold() || Utils::NonUITapped() || Utils::TouchReleased());

  touch(engine::InputEvent::Type::TouchDown);
  EXPECT_TRUE(Utils::NonUITapped());
  EXPECT_TRUE(Utils::NonUIHold());
  EXPECT_EQ(Utils::TouchPosition(), engine::Vector2(300, 400));
  // A frame with no new event: the tap lasts for the frame of the touch only, while the hold goes
  // on until the release.
  world.Frame(1.0 / 60);
  EXPECT_FALSE(Utils::NonUITapped());
  EXPECT_TRUE(Utils::NonUIHold());
  touch(engine::InputEvent::Type::TouchUp);
  EXPECT_TRUE(Utils::TouchReleased());
  EXPECT_FALSE(Utils::NonUIHold());

  // A full-screen button under the finger.
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* button = engine::GameObject::Create("Button", canvas->transform());
  // Stretched over the whole canvas, so the touch at (300, 400) is sure to land on it.
  button->AddComponent<engine::Image>()->rectTransform()->Stretch();
  button->AddComponent<engine::Button>();
  // Gives the new canvas and button a frame of their own before the finger comes down.
  world.Frame(1.0 / 60);
  touch(engine::InputEvent::Type::TouchDown);
  EXPECT_FALSE(Utils::NonUITapped());
  EXPECT_FALSE(Utils::NonUIHold());
  touch(engine::InputEvent::Type::TouchUp);
  EXPECT_TRUE(Utils::TouchReleased());  // releases count over the UI too
}

// RandomCurveValue works with a curve type defined by the test, so all it can ask of one is
// Keys(), the time of a key and Evaluate.
struct Key {
  float time;
};
struct LineCurve {  // value = 10 * time, keys at 2 and 3
  std::vector<Key> keys{{2}, {2.5f}, {3}};
  const std::vector<Key>& Keys() const { return keys; }
  float Evaluate(float t) const { return 10 * t; }
};

TEST_F(UtilsTest, SmallOperations) {
  // The bytes are red, green and blue from high to low: FF gives 1, 80 gives 128 / 255 = 0.50196
  // and 00 gives 0. Alpha is 1 whatever the top byte holds, as the 7A below shows.
  engine::Color c = Utils::ColorFromUint(0xFF8000);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.5019608f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
  EXPECT_EQ(Utils::ColorFromUint(0x7AFF8000), c);

  // Height is left out: x differs by 3 and z by 4, which gives 5, though y differs by 57.
  EXPECT_FLOAT_EQ(Utils::LandDistance({1, 50, 1}, {4, -7, 5}), 5.0f);

  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* child = engine::GameObject::Create("Child", root->transform());
  engine::GameObject* grandchild = engine::GameObject::Create("Grandchild", child->transform());
  // The inactive child shows that the layer also reaches objects below one that is switched off.
  child->SetActive(false);
  Utils::SetLayerRecursively(*root, 9);
  EXPECT_EQ(root->Layer(), 9);
  EXPECT_EQ(grandchild->Layer(), 9);

  LineCurve curve;
  // The time is drawn between the first and the last key, 2 and 3, so the values lie between 20
  // and 30. Many draws are made because a single one could fall inside by chance.
  for (int i = 0; i < 200; ++i) {
    float v = Utils::RandomCurveValue(curve);
    ASSERT_GE(v, 20.0f);
    ASSERT_LE(v, 30.0f);
  }
  // With no keys there is no range to draw from, and the call throws instead of returning a value.
  curve.keys.clear();
  EXPECT_THROW(Utils::RandomCurveValue(curve), std::out_of_range);
}

}  // namespace
}  // namespace Kelvana
