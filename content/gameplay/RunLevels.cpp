#include "content/gameplay/RunLevels.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "content/level/PieceLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/platform/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/spline/SplineComputer.h"
#include "game/level/DataConfig.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"

namespace content {

using namespace engine;

namespace {

constexpr float kRoadWidth = 7.0f;
constexpr float kSegment = 2.0f;
// Road laid behind the track's start.
constexpr double kRunUp = 16;

// The road: deck segments along the track with a stripe every third one and pink rails on both
// edges; it starts a little behind the squad so the camera never looks over its edge. A pale
// sea lies far below, so the hills read as bridges.
void LayRoad(const SplineComputer& track, Transform* under) {
  const double length = track.Length();
  const auto deck = Toon({0.96f, 0.93f, 1.0f, 1});
  const auto stripe = Toon({0.84f, 0.80f, 1.0f, 1});
  const auto rail = Toon({1.0f, 0.52f, 0.70f, 1});
  const auto deckMesh = Mesh::SharedBox({kRoadWidth, 0.3f, kSegment + 0.05f});
  const auto railMesh = Mesh::SharedBox({0.4f, 0.5f, kSegment + 0.05f});
  GameObject* road = GameObject::Create("Road", under);
  const SplineSample start = track.Evaluate(0);
  int i = 0;
  for (double d = kSegment / 2 - kRunUp; d < length; d += kSegment, ++i) {
    SplineSample s = track.Evaluate(std::max(d, 0.0) / length);
    if (d < 0) s.position = start.position + start.forward * static_cast<float>(d);
    GameObject* seg = Solid("Deck", deckMesh, i % 3 ? deck : stripe, s.position - s.up * 0.15f, road->transform());
    seg->transform()->SetRotation(s.Rotation());
    for (float x : {-0.5f * kRoadWidth, 0.5f * kRoadWidth}) {
      GameObject* r = Solid("Rail", railMesh, rail, s.position + s.Right() * x + s.up * 0.1f, road->transform());
      r->transform()->SetRotation(s.Rotation());
    }
  }
  const SplineSample end = track.Evaluate(1);
  const float depth = end.position.z - start.position.z + 2 * kRunUp + 60;
  Solid("Sea", Mesh::Plane(220, depth), Material::Create({0.55f, 0.80f, 1.0f, 1}, Material::Shader::Unlit),
        {0, -9, 0.5f * (start.position.z + end.position.z) + 20}, road->transform());
}

// The file's starting members join the gameplay scene's squad at their places in the row.
void JoinRunningSquad(Transform* levelSquad) {
  Kelvana::Gameplay* gameplay = Kelvana::Gameplay::Instance();
  PlayerController* runner = gameplay ? gameplay->playerController.Get() : nullptr;
  ChildController* squad = runner ? runner->childController.Get() : nullptr;
  if (!squad || !levelSquad) return;
  while (levelSquad->ChildCount() > 0) {
    Transform* member = levelSquad->GetChild(0);
    const Vector3 local = member->LocalPosition();
    member->SetParent(squad->transform(), false);
    member->SetLocalPosition({local.x, 0, 0});
    // A squad that has had its first frame already keeps its list: the member joins it there.
    if (auto* c = member->gameObject()->GetComponent<Char2048>()) {
      bool listed = false;
      for (const auto& m : squad->listChar2048s) listed = listed || m.Get() == c;
      if (!listed) squad->listChar2048s.emplace_back(c);
    }
  }
  GameObject::Destroy(levelSquad->gameObject());
}

GameObject* BuildRunLevelFile(const std::string& file, Transform* parent) {
  const std::shared_ptr<const Kelvana::LevelFile> shared = Kelvana::LevelFile::LoadShared(file);
  const Kelvana::LevelFile& level = *shared;
  const Kelvana::BuiltLevel built = Kelvana::LevelBuilder::Build(level, parent);
  GameObject* root = built.root.Get();
  auto* component = root->AddComponent<Kelvana::Level>();
  // The file has been checked: its theme names are valid.
  Tuning::Parse(level.typeTheme, component->typeTheme);
  Tuning::Parse(level.typeBulletTheme, component->typeBulletTheme);
  if (GameObject* enemy = built.enemy.Get()) component->enemy = enemy->transform();
  if (const SplineComputer* track = built.track.Get()) LayRoad(*track, root->transform());
  for (int i = 0; i < root->transform()->ChildCount(); ++i) {
    Transform* child = root->transform()->GetChild(i);
    if (child->gameObject()->Name() == "Squad") {
      JoinRunningSquad(child);
      break;
    }
  }
  return root;
}

GameObject* BuildRunLevel(const std::string& name, Transform* parent) {
  const std::string file = Resources::Resolve("Levels/" + name);
  if (file.empty()) throw std::runtime_error("the level file \"Levels/" + name + "\" is missing from '" + Resources::Root() + "'");
  return BuildRunLevelFile(file, parent);
}

}  // namespace

void RegisterRunLevelFile(const std::string& templateName, const std::string& path) {
  if (Templates::Has(templateName)) return;
  Templates::Register(templateName, [path](const Json&, Transform* parent) { return BuildRunLevelFile(path, parent); });
}

void RegisterRunLevel(const std::string& name) {
  const std::string templateName = "Levels/" + name;
  if (Templates::Has(templateName)) return;
  Templates::Register(templateName, [name](const Json&, Transform* parent) { return BuildRunLevel(name, parent); });
}

void RegisterRunLevels() {
  const auto levels = Kelvana::LevelManager::Levels();
  if (!levels) return;
  // The registry guards its readers; this keeps two runs that open their first gameplay scene
  // side by side from both finding a level missing and adding it twice.
  static std::mutex registering;
  const std::lock_guard<std::mutex> lock(registering);
  for (const std::string& name : *levels) RegisterRunLevel(name);
}

}  // namespace content
