#pragma once
// What level files build from: the level piece templates and the scenes made from level files.

namespace content {

/// Registers the level pieces and the "PhysicsShowcase" scene asset. Safe to call more than once.
void RegisterLevelContent();

}  // namespace content
