#pragma once
// A fresh run on a scratch data folder with the real "Gameplay" scene asset: tests open one
// level of it and step frames.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "game/level/Gameplay.h"

namespace contenttest {

class GameplaySceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterAll();
    _dir = std::filesystem::temp_directory_path() / ("kelvana-gameplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_dir);
    engine::Application::SetPersistentDataPath(_dir.string());
    world = std::make_unique<engine::Runtime>();
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(_dir);
  }
  /// The scene with `level` in play (the gameplay component builds it on its first frame).
  Kelvana::Gameplay* Open(const std::string& level) {
    if (!world->LoadSceneImmediate("Gameplay")) return nullptr;
    Kelvana::Gameplay* gameplay = Kelvana::Gameplay::Instance();
    gameplay->isTest = true;
    gameplay->levelTest = level;
    Frames(5);
    return gameplay;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0 / 60);
  }

  std::filesystem::path _dir;
  std::unique_ptr<engine::Runtime> world;
};

}  // namespace contenttest
