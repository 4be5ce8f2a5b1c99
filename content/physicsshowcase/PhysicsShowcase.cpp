/*
 * Builds the showcase scene in code around a level file: fog, the main camera and the bullet layer
 * rule come first, then LevelBuilder adds what the file places. The builder is handed to
 * SceneAssets under the scene's name and runs when that asset is built, not at registration. A
 * level file that can't be resolved ends the build with an exception.
 */
#include "content/physicsshowcase/PhysicsShowcase.h"

#include <mutex>
#include <stdexcept>

#include "content/physicsshowcase/ShowcasePieces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VirtualCamera.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"

namespace content {

namespace {

using namespace engine;

// Bullets live on this layer; hundreds of them must not be tested against each other.
constexpr int kProjectileLayer = 8;

void BuildPhysicsShowcase() {
  RenderSettings::Reset();
  RenderSettings& rs = RenderSettings::Current();
  rs.fogColor = {0.78f, 0.90f, 1.0f, 1};
  rs.fogStart = 30;
  rs.fogEnd = 110;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 55;
  cam->skyTopColor = {0.38f, 0.66f, 1.0f, 1};
  // Sky and fog share one colour at the horizon, so distant track fades into the sky without a
  // visible edge.
  cam->skyHorizonColor = rs.fogColor;
  cam->skyBottomColor = {0.32f, 0.50f, 0.98f, 1};
  camGo->AddComponent<CameraBrain>();

  Physics::IgnoreLayerCollision(kProjectileLayer, kProjectileLayer);

  const std::string file = Resources::Resolve("Levels/PhysicsShowcase");
  if (file.empty()) throw std::runtime_error("the level file \"Levels/PhysicsShowcase\" is missing from '" + Resources::Root() + "'");
  const Kelvana::LevelFile level = Kelvana::LevelFile::Load(file);
  Kelvana::LevelBuilder::Build(level);
}

}  // namespace

void RegisterPhysicsShowcase() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    // The templates are registered before the scene asset, so they are known by the time the level
    // file is built.
    RegisterShowcasePieces();
    SceneAssets::Register("PhysicsShowcase", BuildPhysicsShowcase);
  });
}

}  // namespace content
