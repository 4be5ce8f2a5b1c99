#pragma once
// How physics joins the frame today: the first collider or body of a run puts the step into the
// World's physics hook, and the World's shutdown ends the run's physics (switches back to their
// defaults, serials from the start). A runtime that owns its PhysicsWorld and calls Step itself
// replaces this file and nothing else.

namespace engine::physics_glue {

/// Installs the step into the current World's physics hook (unless something already fills it)
/// and arranges for the run's physics to be reset when that World shuts down.
void JoinFrame();

}  // namespace engine::physics_glue
