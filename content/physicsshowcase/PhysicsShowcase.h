#pragma once
// The scene asset "PhysicsShowcase", built from the level file "Levels/PhysicsShowcase": a stream
// of bullets along a curved track past moving receivers that flash when hit, two followers on one
// track, a rig that switches animation states on triggers and shows its events, and a follow
// camera (`kelvana shot --scene PhysicsShowcase`).

namespace content {

/// Registers the scene asset and the templates only it uses. Safe to call more than once.
void RegisterPhysicsShowcase();

}  // namespace content
