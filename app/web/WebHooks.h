#pragma once
// What the page learns from the run after each frame: in the playable ad, that the level has
// ended (the page then shows its end card); in test builds, the state the browser tests read back.

namespace engine {
class Runtime;
}

namespace app {

class WebHooks {
 public:
  /// Called by the host after every frame with the run it stepped.
  static void AfterFrame(engine::Runtime& run);
};

}  // namespace app
