#pragma once
// Registers every template, scene asset and sound of the game with the engine.

namespace content {

/// Safe to call more than once.
void RegisterAll();

}  // namespace content
