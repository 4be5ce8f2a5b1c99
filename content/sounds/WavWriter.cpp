/*
 * Turns a clip's float samples into a complete WAV image in memory and can save it to disk. One
 * Writer fills an exactly sized buffer from front to back, so the order of the calls is the file
 * layout.
 */
#include "content/sounds/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"

namespace content {

namespace {

// Little-endian field writer over a buffer sized up front.
struct Writer {
  std::vector<uint8_t>& out;
  size_t at = 0;
  // Lowest byte first whatever the host's byte order: Put(0x1234, 2) stores 0x34, then 0x12.
  void Put(uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(value >> (8 * i));
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(tag[i]);
  }
};

}  // namespace

std::vector<uint8_t> EncodeWav(const engine::AudioClip& clip) {
  const auto& samples = clip.Samples();
  const uint32_t channels = static_cast<uint32_t>(clip.Channels());
  const uint32_t rate = static_cast<uint32_t>(clip.Frequency());
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out(44 + size_t{dataBytes});
  Writer w{out};
  w.Tag("RIFF");
  // The RIFF size leaves out its own 8-byte tag and size field: 44 - 8 = 36.
  w.Put(36 + dataBytes, 4);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.Put(16, 4);
  w.Put(1, 2);  // PCM
  w.Put(channels, 2);
  w.Put(rate, 4);
  w.Put(rate * channels * 2, 4);
  w.Put(channels * 2, 2);
  w.Put(16, 2);
  w.Tag("data");
  w.Put(dataBytes, 4);
  for (float s : samples) {
    // Clamping first keeps loud samples from wrapping; -1 gives -32767.
    auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    w.Put(static_cast<uint16_t>(v), 2);
  }
  return out;
}

bool WriteWav(const engine::AudioClip& clip, const std::string& path) {
  std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // Checked after close, so a failed open, write or final flush all land here.
  if (!file) {
    engine::Log::Error("cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace content
