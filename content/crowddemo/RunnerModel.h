#pragma once
// A low-poly runner for crowds: a blocky figure of eight parts (torso, head, two arms, two legs
// with shoes) on pivots that a looping "Run" clip swings, driven by its own Animator. A crowd
// shows it through a PoseBaker; drawn part by part, one per runner, it is what the crowd saves.
//
// The figure stands on its origin, faces +z and is about 1.8 units tall.

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace content {

/// The runner's controller: one looping state "Run" (0.5 s a stride).
std::shared_ptr<const engine::AnimatorGraph> RunnerController();

/// The meshes and looks of the runner's parts, made once per scene and shared by its models.
struct RunnerKit {
  engine::MeshPtr torso, head, arm, leg, shoe;
  engine::MaterialPtr shirt, skin, pants, shoes;
  static RunnerKit Make();
};

/// A new runner model under `parent`, its animator playing "Run" from `phase` (0..1 of a stride).
engine::GameObject* CreateRunnerModel(engine::Transform* parent, const RunnerKit& kit, float phase = 0);

/// Layer of the crowd's trigger volumes: it does not meet itself, so the runners are never
/// tested against each other (SetUpCrowdLayer switches that off for the current run).
constexpr int kCrowdLayer = 9;
void SetUpCrowdLayer();

}  // namespace content
