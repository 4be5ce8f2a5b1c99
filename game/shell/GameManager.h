#pragma once
// The boot sequence. It lives in the boot scene: on its first frame it starts boot, which brings
// up the service settings and the attribution wrapper, waits until the settings are ready, then
// runs every completion callback queued with Init, in order. The default callback opens the
// gameplay scene and shows the banner. Any scene may route its start through Init, so nothing
// that needs the services runs before boot has completed, whichever scene the run started in.

#include <cstdint>
#include <deque>
#include <functional>

#include "game/shell/Singleton.h"

namespace Kelvana {

class GameManager : public Singleton<GameManager> {
 public:
  enum class State : int32_t {
    None = 0,
    InitializingFirebase = 1,  // lasts exactly one Update; no service starts here
    InitializingConfig = 2,
    Initialized = 3,
  };
  using Callback = std::function<void()>;

  /// Runs `onComplete` once boot has completed: at once if it already has (before Init returns),
  /// otherwise queued. The first call starts boot. An empty callback only starts boot.
  static void Init(Callback onComplete);

  /// Opens the gameplay scene and shows the banner; one object shared by every start step.
  static const Callback& DefaultCallback();

  void Start() override;
  void Update() override;

  State GetState() const { return _state; }
  size_t QueuedCount() const { return _queue.size(); }

 private:
  void SetState(State state);

  State _state = State::None;
  std::deque<Callback> _queue;
};

const char* ToString(GameManager::State state);

}  // namespace Kelvana
