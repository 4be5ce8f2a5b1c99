#pragma once
// Crowds of runners, built two ways over the same runner (RunnerModel.h), all moved by one
// CrowdMover on the crowd's root:
//  - baked: one animated model whose pose a PoseBaker writes into one mesh every frame; each
//    runner is a plain object drawing that mesh (one instanced call for the whole crowd, a tint
//    of its own) with a trigger volume on the crowd layer;
//  - per runner: every runner carries its own animated eight-part model, each part its own
//    renderer; the cost the baked crowd saves, kept for comparison.
// Runners start at random points of the area (Random, so a seeded run repeats) and run towards +z.

#include <vector>

#include "content/crowddemo/RunnerModel.h"
#include "engine/core/GameObject.h"

namespace engine {
class PoseBaker;
}

namespace content {

struct CrowdOptions {
  int count = 500;
  bool baked = true;
  float halfWidth = 15;  // runners start with x in [-halfWidth, halfWidth]
  float depth = 30;      // and z in [0, depth]
  float speed = 6;
  float speedSpread = 0;  // each runner's speed is speed ± a random share of this
  float loopLength = 0;   // see CrowdMover
  std::vector<engine::Color> tints;  // baked crowds: runners take these in turn (none: white)
};

/// The name of every runner object of a crowd.
inline constexpr const char* kCrowdRunnerName = "CrowdRunner";

/// Builds the crowd under `parent`; for a baked crowd returns its baker (on `parent`'s object).
engine::PoseBaker* BuildCrowd(engine::Transform* parent, const RunnerKit& kit, const CrowdOptions& options);

}  // namespace content
