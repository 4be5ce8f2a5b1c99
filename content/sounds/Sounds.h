#pragma once
// The game's sounds, registered with the engine by name (the engine's AudioClips), where the
// game's sound player finds them. Each is synthesised the first time its samples are read.

#include <string>
#include <vector>

namespace content {

/// Registers "fire", "run", "green", "upgrade", "win", "lose", "merge" (short effects, mono) and
/// "music" (a seamless 16 s stereo loop). Each clip is made once per process; calling again
/// only registers the same clips again.
void RegisterSounds();

/// The names RegisterSounds registers, effects first.
const std::vector<std::string>& SoundNames();

}  // namespace content
