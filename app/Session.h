#pragma once
// One run of the game: the data folder, the World, the content and the first scene, stepped
// frame by frame by a host (headless or window).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"

namespace app {

struct SessionOptions {
  bool headless = false;
  long frames = -1;  // stop after this many frames; -1 runs until quit
  uint32_t seed = 1;
  std::string dataDir;    // empty: the default data folder
  std::string inputFile;  // scripted input
  std::string scene;      // first scene asset; empty: the boot scene
  int width = 540, height = 960;
};

class Session {
 public:
  /// Throws std::runtime_error with a one-line reason when the run cannot start.
  explicit Session(const SessionOptions& options);
  ~Session();
  /// Runs one frame of `dt` seconds. Returns false once the run is over (frames done or quit).
  bool Step(double dt);
  engine::World& World() { return *world_; }
  long FramesRun() const { return framesRun_; }

 private:
  SessionOptions options_;
  std::unique_ptr<engine::World> world_;
  std::optional<engine::InputScript> script_;
  long framesRun_ = 0;
};

/// The headless host: fixed 1/60 s frames as fast as the CPU allows.
int RunHeadless(const SessionOptions& options);
/// The window host (SDL2 window, OpenGL). Returns the exit code.
int RunWindow(const SessionOptions& options);

}  // namespace app
