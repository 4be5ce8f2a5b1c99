#include "app/Session.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/AdOverlay.h"
#include "game/shell/SceneID.h"
#include "game/shell/SceneManager.h"

namespace app {
namespace {

const std::string kBootScene = "GameManager";

// The screen the boot opens when it has completed (GameManager's default callback).
constexpr Kelvana::SceneID kBootDestination = Kelvana::SceneID::Gameplay;

void CheckDataFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (fs::exists(status) && !fs::is_directory(status))
    throw std::runtime_error("the data folder '" + dir + "' cannot be used: it exists and is not a folder");
  if (!fs::exists(status) && !fs::create_directories(dir, ec))
    throw std::runtime_error("the data folder '" + dir + "' cannot be created: " +
                             (ec ? ec.message() : std::string("unknown reason")));
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error("the data folder '" + dir + "' cannot be used: it is not writable");
}

}  // namespace

std::string RegisteredScenes() {
  std::string list;
  for (const std::string& name : engine::SceneAssets::Names()) list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "none" : list;
}

void UseDataFolder(const std::string& dir) {
  // Checked before the engine takes it, which would only log a folder it cannot create.
  if (!dir.empty()) {
    CheckDataFolder(dir);
    engine::Application::SetPersistentDataPath(dir);
  } else {
    CheckDataFolder(engine::Application::PersistentDataPath());
  }
}

Session::Session(const SessionOptions& options) : options_(options) {
  // The run comes first: the data folder and the device facts below are its own.
  world_ = std::make_unique<engine::Runtime>(engine::WorldOptions{options.seed});
  if (options.errorsOnly) {
    engine::Log::SetQuiet(true);
    engine::Log::AddListener([](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) std::fprintf(stderr, "error: %s\n", text.c_str());
    });
  }
  engine::Application::SetHeadless(options.headless);
  UseDataFolder(options.dataDir);
  if (!options.inputFile.empty()) script_ = engine::InputScript::Load(options.inputFile);

  world_->GetInput().SetScreenSize(options.width, options.height);
  // Ads on screen take the player's presses before the game does, in every host.
  engine::AdOverlay::Install();
  content::RegisterAll();
  const std::string first = options.scene.empty() ? kBootScene : options.scene;
  engine::Log::Info("Opening scene '" + first + "'");
  if (!world_->LoadSceneImmediate(first))
    throw std::runtime_error("no scene asset named '" + first + "' (registered scenes: " + RegisteredScenes() + ")");
  // A scene asked for by name is reached once built; the boot scene only leads to the first one.
  if (first == kBootScene) boot_ = world_->FindObjectOfType<Kelvana::GameManager>();
  else firstScene_ = FirstScene::Reached;
}

Session::~Session() {
  if (world_) world_->Shutdown();
}

bool Session::Step(double dt) {
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return false;
  if (firstScene_ == FirstScene::Unreachable) return false;
  if (script_) script_->QueueFrame(framesRun_ + 1, world_->GetInput());
  world_->Frame(dt);
  ++framesRun_;
  if (firstScene_ == FirstScene::Pending) WatchFirstScene();
  if (world_->QuitRequested() || firstScene_ == FirstScene::Unreachable) return false;
  return options_.frames < 0 || framesRun_ < options_.frames;
}

// Once boot has completed, its callback has queued the opening of the first screen. The scene
// manager stays busy with that action until the screen has appeared, so a manager with nothing
// left to do and no such screen has dropped the opening: the asset is missing or holds no screen.
void Session::WatchFirstScene() {
  const Kelvana::GameManager* boot = boot_.Get();
  if (!boot || boot->GetState() != Kelvana::GameManager::State::Initialized) return;
  const auto* scenes = world_->FindObjectOfType<Kelvana::SceneManager>();
  if (scenes && scenes->GetLoadedScene(kBootDestination)) {
    firstScene_ = FirstScene::Reached;
  } else if (!scenes || (!scenes->IsBusy() && scenes->QueuedCount() == 0)) {
    firstScene_ = FirstScene::Unreachable;
  }
}

std::string Session::FirstSceneProblem() const {
  const std::string& name = Kelvana::SceneNames::GetSceneName(kBootDestination);
  if (!engine::SceneAssets::Has(name))
    return "the first scene '" + name + "' is not registered (registered scenes: " + RegisteredScenes() + ")";
  return "the first scene '" + name + "' did not open (the log above says why)";
}

int RunHeadless(const SessionOptions& options) {
  Session session(options);
  while (session.Step(1.0 / 60.0)) {
  }
  if (session.FirstSceneState() == FirstScene::Unreachable) {
    engine::Log::Info("Headless run stopped after " + std::to_string(session.FramesRun()) + " frames");
    std::fprintf(stderr, "kelvana: %s\n", session.FirstSceneProblem().c_str());
    return 1;
  }
  engine::Log::Info("Headless run ended after " + std::to_string(session.FramesRun()) + " frames");
  return 0;
}

}  // namespace app
