// The simulated device answers from its configuration and fails the way the Java side does.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/android/Android.h"

namespace engine::android {
namespace {

// The device's configuration and the plugin's record of calls are static, so each test starts and
// ends with a reset. A reset also makes earlier plugin objects unusable.
class AndroidTest : public ::testing::Test {
 protected:
  void SetUp() override { Device::Reset(); }
  void TearDown() override { Device::Reset(); }
};

TEST_F(AndroidTest, PluginRecordsAndLogsEachVibrationOfItsOwnInstances) {
  LogCapture log;
  JavaObject activity = Device::CurrentActivity();
  ASSERT_TRUE(activity);
  EXPECT_EQ(Device::CurrentActivity(), activity);  // one activity, however often asked
  JavaObject plugin = UtilsPlugin::createInstance(activity);
  UtilsPlugin::Vibrate(plugin, 40, 100);
  EXPECT_EQ(UtilsPlugin::Calls(), (std::vector<PluginVibration>{{40, 100}}));
  EXPECT_TRUE(log.Contains("vibrate 40 ms at amplitude 100"));

  // Three receivers are refused in turn: a null object, an object of another kind, and a plugin
  // made before a reset.
  EXPECT_THROW(UtilsPlugin::Vibrate({}, 40, 100), JavaException);
  EXPECT_THROW(UtilsPlugin::Vibrate(activity, 40, 100), JavaException);
  Device::Reset();
  EXPECT_THROW(UtilsPlugin::Vibrate(plugin, 40, 100), JavaException);  // from before the reset
  EXPECT_TRUE(UtilsPlugin::Calls().empty());
}

TEST_F(AndroidTest, DeviceAnswersFromItsConfiguration) {
  EXPECT_EQ(Device::SdkInt(), 33);
  // Config() refers to the live configuration, so the next query already sees the change.
  Device::Config().sdkInt = 25;
  EXPECT_EQ(Device::SdkInt(), 25);

  Device::Config().launchablePackages = {"com.example.maps"};
  JavaObject pm = Device::GetPackageManager(Device::CurrentActivity());
  EXPECT_TRUE(Device::GetLaunchIntentForPackage(pm, "com.example.maps"));
  EXPECT_FALSE(Device::GetLaunchIntentForPackage(pm, "com.example.other"));
  // The same package was found above, so the flag alone causes the exception. A package that is
  // merely absent gives a null object instead.
  Device::Config().launchIntentQueryFails = true;
  EXPECT_THROW(Device::GetLaunchIntentForPackage(pm, "com.example.maps"), JavaException);

  Device::Config().utilsPluginPresent = false;
  EXPECT_THROW(UtilsPlugin::createInstance(Device::CurrentActivity()), JavaException);
  // Restores every default, so the exceptions below come from the missing activity and not from
  // the plugin or query switches set above.
  Device::Config() = {};
  Device::Config().activityPublished = false;
  EXPECT_FALSE(Device::CurrentActivity());
  EXPECT_THROW(Device::GetPackageManager(Device::CurrentActivity()), JavaException);
  EXPECT_THROW(UtilsPlugin::createInstance({}), JavaException);
}

}  // namespace
}  // namespace engine::android
