#pragma once
// A fresh application for the ad and experiment tests: singletons forgotten, the simulated ad
// network, attribution, device and toasts reset, a scratch data folder, and a log capture.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/ads/AdNetwork.h"
#include "engine/platform/android/Android.h"
#include "engine/platform/attribution/Attribution.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Toast.h"
#include "game/shell/Singleton.h"
#include "tests/engine/platform/ScratchDir.h"

namespace adstest {

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir.Path().string());
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::ads::NetworkSettings settings;
    settings.fillRate = 1;
    settings.minLoadLatency = settings.maxLoadLatency = 0.25;
    engine::ads::AdNetwork::Reset(settings);
    engine::attribution::Attribution::Reset();
    engine::android::Device::Reset();
    engine::Toast::Clear();
    world = std::make_unique<engine::Runtime>();
  }
  void TearDown() override {
    world.reset();
    engine::ads::AdNetwork::Reset();
    engine::attribution::Attribution::Reset();
    engine::android::Device::Reset();
    engine::Toast::Clear();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::SettingsStore::Save();
  }

  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }
  /// Runs frames of 1/60 s for `seconds`.
  void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  double Now() const { return world->GetTime().realtimeSinceStartup; }

  engine::testing::ScratchDir dir{"ads"};
  engine::LogCapture log;
  std::unique_ptr<engine::Runtime> world;
};

}  // namespace adstest
