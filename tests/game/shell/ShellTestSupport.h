#pragma once
// Shared set-up of the shell tests: a fresh headless World per test with every singleton
// forgotten, a log capture, and scene assets registered for the length of one test.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "game/shell/SceneBase.h"
#include "game/shell/SceneManager.h"
#include "game/shell/Singleton.h"

namespace shelltest {

/// Registers a scene asset for the life of the object and puts back what was there before.
class ScopedSceneAsset {
 public:
  ScopedSceneAsset(std::string name, engine::SceneBuilder builder) : _name(std::move(name)) {
    if (const engine::SceneBuilder* old = engine::SceneAssets::Find(_name)) _old = *old;
    engine::SceneAssets::Register(_name, std::move(builder));
  }
  ~ScopedSceneAsset() {
    // Without an unregister call an asset that was new stays registered; shell test assets are
    // self-contained screens, so a later load of it still gets a working screen.
    if (_old) engine::SceneAssets::Register(_name, *_old);
  }
  ScopedSceneAsset(const ScopedSceneAsset&) = delete;
  ScopedSceneAsset& operator=(const ScopedSceneAsset&) = delete;

 private:
  std::string _name;
  std::optional<engine::SceneBuilder> _old;
};

/// A scene that counts the back presses it gets.
class ProbeScene : public Kelvana::Scene {
 public:
  int backPresses = 0;
  void OnBackButtonPressed() override { ++backPresses; }
};

/// A popup whose animations end only when the test says so (while `hold` is set).
class HeldPopup : public Kelvana::Popup {
 public:
  static inline bool hold = false;
  int backPresses = 0;
  int animatedIn = 0;
  int animatedOut = 0;
  void OnBackButtonPressed() override { ++backPresses; }
  void AnimateIn() override {
    ++animatedIn;
    if (!hold) Kelvana::SceneManager::OnSceneAnimatedIn(this);
  }
  void AnimateOut() override {
    ++animatedOut;
    if (!hold) Kelvana::SceneManager::OnSceneAnimatedOut(this);
  }
  void FinishIn() { Kelvana::SceneManager::OnSceneAnimatedIn(this); }
  void FinishOut() { Kelvana::SceneManager::OnSceneAnimatedOut(this); }
};

/// A scene asset whose one root object carries a screen of type T.
template <class T>
engine::SceneBuilder ScreenAsset() {
  return [] { engine::GameObject::Create("Root")->AddComponent<T>(); };
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeldPopup::hold = false;
    world = std::make_unique<engine::Runtime>();
  }
  void TearDown() override { world.reset(); }

  /// Runs `n` frames of `dt` seconds.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }
  /// Runs frames until the scene manager is idle with nothing queued (at most `limit`).
  int RunQueue(int limit = 120) {
    Kelvana::SceneManager* m = Kelvana::SceneManager::Instance();
    int n = 0;
    while (n < limit && (m->IsBusy() || m->QueuedCount() > 0)) {
      world->Frame(1.0 / 60.0);
      ++n;
    }
    return n;
  }
  void PressEscape() {
    world->GetInput().Queue({engine::InputEvent::Type::KeyDown, {0, 0}, 0, engine::KeyCode::Escape});
    world->Frame(1.0 / 60.0);
    world->GetInput().Queue({engine::InputEvent::Type::KeyUp, {0, 0}, 0, engine::KeyCode::Escape});
  }
  template <class T>
  T* Screen(Kelvana::SceneID id) {
    Kelvana::SceneBase* s = Kelvana::SceneManager::Instance()->GetLoadedScene(id);
    return s ? dynamic_cast<T*>(s) : nullptr;
  }

  engine::LogCapture log;
  std::unique_ptr<engine::Runtime> world;
};

}  // namespace shelltest
