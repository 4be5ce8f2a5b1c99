#pragma once
// One run of the game: its runtime (the World and every subsystem), the data folder, the content
// and the first scene, stepped frame by frame by a host (headless or window). Everything the run
// holds is its own, so runs on different threads (tests, simulations) are independent.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "game/shell/GameManager.h"

namespace app {

struct SessionOptions {
  bool headless = false;
  long frames = -1;  // stop after this many frames; -1 runs until quit
  uint32_t seed = 1;
  std::string dataDir;    // empty: the default data folder
  std::string inputFile;  // scripted input
  std::string scene;      // first scene asset; empty: the boot scene
  int width = 540, height = 960;
  bool errorsOnly = false;  // the log's errors reach standard error, and nothing else of it
};

/// Whether a run has got to its first scene: the one asked for, or else the screen the boot
/// opens once it has completed. A run that cannot get there is over, and its host exits 1.
enum class FirstScene { Pending, Reached, Unreachable };

class Session {
 public:
  /// Throws std::runtime_error with a one-line reason when the run cannot start.
  explicit Session(const SessionOptions& options);
  ~Session();
  /// Runs one frame of `dt` seconds. Returns false once the run is over (frames done, quit, or
  /// the first scene found unreachable).
  bool Step(double dt);
  FirstScene FirstSceneState() const { return firstScene_; }
  /// One line saying why the first scene cannot be reached (once it is Unreachable).
  std::string FirstSceneProblem() const;
  engine::Runtime& World() { return *world_; }
  long FramesRun() const { return framesRun_; }

 private:
  SessionOptions options_;
  std::unique_ptr<engine::Runtime> world_;
  std::optional<engine::InputScript> script_;
  long framesRun_ = 0;
  FirstScene firstScene_ = FirstScene::Pending;
  engine::Ref<Kelvana::GameManager> boot_;

  void WatchFirstScene();
};

/// The registered scene assets, comma separated, for messages.
std::string RegisteredScenes();

/// Makes `dir` the current run's data folder, creating it if needed. Throws std::runtime_error
/// with a one-line reason when it is not a folder or cannot be written; empty `dir` checks the
/// default folder.
void UseDataFolder(const std::string& dir);

/// The headless host: fixed 1/60 s frames as fast as the CPU allows.
int RunHeadless(const SessionOptions& options);
/// The window host (SDL2 window, OpenGL). Returns the exit code.
int RunWindow(const SessionOptions& options);

}  // namespace app
