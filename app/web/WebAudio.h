#pragma once
// The page's sound device: emscripten's OpenAL on the browser's Web Audio.

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace app {

/// Opens the default device. Returns nullptr, with a log line, when the browser has none; the
/// run then keeps the null backend.
std::unique_ptr<engine::AudioBackend> CreateWebAudioBackend();
/// Browsers start a page's sound only after a gesture; the host calls this on each press.
void WebAudioResume();

}  // namespace app
