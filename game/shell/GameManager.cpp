/*
 * Drives boot as a state machine that moves forward at most one state per Update. Init leaves None
 * and queues callbacks; Update then starts Config and Adjust, polls Config until it is ready, and
 * drains the queue. Once that is done the component disables itself, and later Init calls run
 * their callback directly.
 */
#include "game/shell/GameManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/services/Adjust.h"
#include "game/services/AdsManager.h"
#include "game/services/Config.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

namespace {
[[noreturn]] void BadState(const char* where, GameManager::State state) {
  throw std::out_of_range(std::string("GameManager: state ") + std::to_string(static_cast<int32_t>(state)) +
                          " is not known (" + where + ")");
}
}  // namespace

const char* ToString(GameManager::State state) {
  switch (state) {
    case GameManager::State::None: return "None";
    case GameManager::State::InitializingFirebase: return "InitializingFirebase";
    case GameManager::State::InitializingConfig: return "InitializingConfig";
    case GameManager::State::Initialized: return "Initialized";
  }
  return "Unknown";
}

const GameManager::Callback& GameManager::DefaultCallback() {
  static const Callback callback = [] {
    // OpenScene just queues a request, so the banner call below runs before the gameplay scene has
    // loaded.
    SceneManager::OpenScene(SceneID::Gameplay);
    if (AdsManager* ads = AdsManager::Instance()) ads->ToggleBannerVisibility();
    else engine::Log::Error("GameManager: no AdsManager has started; the banner stays hidden");
  };
  return callback;
}

void GameManager::Init(Callback onComplete) {
  GameManager* gm = Instance();
  if (!gm) return;  // the application is going away; Instance has said so
  switch (gm->_state) {
    case State::InitializingFirebase:
    case State::InitializingConfig:
      if (onComplete) gm->_queue.push_back(std::move(onComplete));
      return;
    case State::Initialized:
      if (onComplete) onComplete();
      return;
    case State::None:
      gm->SetState(State::InitializingFirebase);
      engine::Application::SetTargetFrameRate(60);
      if (onComplete) gm->_queue.push_back(std::move(onComplete));
      return;
  }
  // Each enum case above returns, so this is reached when _state holds a value outside State.
  BadState("Init", gm->_state);
}

// An earlier Init with an empty callback leaves the queue empty, so the default start is still
// added in that case.
void GameManager::Start() {
  // A scene that started first has already queued its own start: no second gameplay scene.
  if (_state == State::Initialized || !_queue.empty()) return;
  Init(DefaultCallback());
}

void GameManager::Update() {
  switch (_state) {
    case State::None:
    case State::Initialized:
      return;
    case State::InitializingFirebase:
      SetState(State::InitializingConfig);
      Config::Init();
      Adjust::Init();
      return;
    case State::InitializingConfig:
      if (!Config::Initialized()) return;
      // The state changes before the queue drains, so a callback that calls Init again has its
      // argument run at once instead of waiting in a queue.
      SetState(State::Initialized);
      SetEnabled(false);
      while (!_queue.empty()) {
        Callback callback = std::move(_queue.front());
        _queue.pop_front();
        if (callback) callback();
      }
      return;
  }
  BadState("Update", _state);
}

void GameManager::SetState(State state) {
  _state = state;
  engine::Log::Info(std::string("GameManager: ") + ToString(state));
}

}  // namespace Kelvana
