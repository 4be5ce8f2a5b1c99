#pragma once
// The application shell's scene assets: the boot scene "GameManager".

namespace content {

/// Registers the boot scene "GameManager": the boot sequence, the ad manager, the scene manager
/// on its canvas with the popup shield, and the loading shield with its icon on a canvas above.
/// Safe to call more than once.
void RegisterShell();

}  // namespace content
