#pragma once
// The scene asset "EngineShowcase": one screen that shows everything the renderer draws, for
// screenshots and for checking the look by eye (`kelvana shot --scene EngineShowcase`).

namespace content {

/// Registers the scene asset "EngineShowcase". Safe to call more than once.
void RegisterShowcase();

}  // namespace content
