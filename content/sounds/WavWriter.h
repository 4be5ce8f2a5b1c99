#pragma once
// Clips as 16-bit PCM WAV files, for listening to the synthesised sounds and checking them in
// other tools.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

/// The clip as the bytes of a WAV file (16-bit PCM, the clip's rate and channels).
std::vector<uint8_t> EncodeWav(const engine::AudioClip& clip);
/// Writes EncodeWav(clip) to `path`; false (with a log line) if the file cannot be written.
bool WriteWav(const engine::AudioClip& clip, const std::string& path);

}  // namespace content
