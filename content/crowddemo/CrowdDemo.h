#pragma once
// The scene asset "CrowdDemo": thousands of runners streaming down a wide track, every one of
// them showing the pose of a single animated model (a baked crowd, Crowd.h).

namespace content {

/// Registers the scene asset "CrowdDemo". Safe to call more than once.
void RegisterCrowdDemo();

}  // namespace content
