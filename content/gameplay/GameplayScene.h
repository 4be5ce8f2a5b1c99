#pragma once
// The scene asset "Gameplay": one attempt at one level. It holds the gameplay component (which
// builds the level the profile's level number picks), the runner with its track follower (speed
// 0 until the run starts) and the squad under it, the run cameras, the bullet and hit-effect
// pools and the full-screen steering canvas.

namespace content {

/// Registers "Gameplay", the level templates and every template a run builds. Safe to call more
/// than once.
void RegisterGameplay();

}  // namespace content
