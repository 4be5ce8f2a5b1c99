#pragma once
// Registers every template, scene asset and sound of the game with the engine.

namespace content {

/// The scene assets and templates once per process; the sounds with the current run, if any.
/// Safe to call more than once.
void RegisterAll();

}  // namespace content
