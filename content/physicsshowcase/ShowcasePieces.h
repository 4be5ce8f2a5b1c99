#pragma once
// Templates only the physics showcase places: the road drawn along the track, a stream of bullets
// flying along it, receivers that slide across it and flash when hit, fighters that follow the
// track, an animated rig and a follow camera.

namespace content {

/// Registers the showcase's templates. Safe to call more than once.
void RegisterShowcasePieces();

}  // namespace content
