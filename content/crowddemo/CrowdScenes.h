#pragma once
// The crowd technique on its own, outside the game: `Crowd` places 500 copies of its bot
// template (RunningBot) at random spots of a 30 × 30 area, gives them all one shared mesh and
// bakes the pose of its one animated `skin` into that mesh every frame; `CrowdUnoptimized` places
// the same 500 bots, each with its own animated model. Nothing in the game uses them; the scene
// assets "Crowd", "CrowdUnoptimized" and "RunningBot" (a single bot) show them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Mesh;
class MeshRenderer;
class PoseBaker;
class Transform;
}  // namespace engine

namespace content {

/// One bot of a demo crowd: plays its "Run" from a random point of the clip and keeps a
/// countdown that starts at 0.1 s and, whenever it runs out, starts again at 2 to 5 s.
class RunningBot : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> meshFilter;  // shows the crowd's shared mesh (baked crowds)
  engine::Ref<engine::Animator> animator;        // its own model's (unbaked crowds)
  float countdown = 0.1f;

  /// Sets the shared mesh.
  void Init(const std::shared_ptr<engine::Mesh>& mesh);

  void Start() override;
  void Update() override;
};

/// What both crowds share: the bot template, the size of the crowd and the bots made.
class CrowdBase : public engine::Behaviour {
 public:
  std::string botPrefab;  // template of a RunningBot
  int count = 500;
  std::vector<engine::Ref<RunningBot>> bots;

  CrowdBase() { bots.reserve(100); }

 protected:
  /// Creates `count` bots as children at random local positions (x and z in [-15, 15]).
  void MakeBots();
};

class Crowd : public CrowdBase {
 public:
  engine::Ref<engine::Transform> skin;  // the animated model every bot shows

  const std::shared_ptr<engine::Mesh>& SharedMesh() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::PoseBaker> _baker;
};

class CrowdUnoptimized : public CrowdBase {
 public:
  void Start() override;
};

/// Registers the bot templates ("RunningBot", "RunningBotModel") and the scene assets "Crowd",
/// "CrowdUnoptimized" and "RunningBot". Safe to call more than once.
void RegisterCrowdScenes();

}  // namespace content
