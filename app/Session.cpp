#include "app/Session.h"

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/render/AdOverlay.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace app {

Session::Session(const SessionOptions& options) : options_(options) {
  engine::Application::SetHeadless(options.headless);
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  else engine::Application::PersistentDataPath();
  if (!options.inputFile.empty()) script_ = engine::InputScript::Load(options.inputFile);

  world_ = std::make_unique<engine::World>(engine::WorldOptions{options.seed});
  world_->GetInput().SetScreenSize(options.width, options.height);
  // Ads on screen take the player's presses before the game does, in every host.
  engine::AdOverlay::Install(*world_);
  content::RegisterAll();
  const std::string first = options.scene.empty() ? "GameManager" : options.scene;
  engine::Log::Info("Opening scene '" + first + "'");
  if (!world_->LoadSceneImmediate(first)) throw std::runtime_error("no scene asset named '" + first + "'");
}

Session::~Session() {
  if (world_) world_->Shutdown();
}

bool Session::Step(double dt) {
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return false;
  if (script_) script_->QueueFrame(framesRun_ + 1, world_->GetInput());
  world_->Frame(dt);
  ++framesRun_;
  if (world_->QuitRequested()) return false;
  return options_.frames < 0 || framesRun_ < options_.frames;
}

int RunHeadless(const SessionOptions& options) {
  Session session(options);
  while (session.Step(1.0 / 60.0)) {
  }
  engine::Log::Info("Headless run ended after " + std::to_string(session.FramesRun()) + " frames");
  return 0;
}

}  // namespace app
