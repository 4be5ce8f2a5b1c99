#pragma once
// Sound data and the registry that finds it by name.
//
// A clip is immutable once made (a deferred clip's samples are made once, on first read) and
// shared between the registry, the sources that play it and the backends' converted copies, so it
// travels as a shared pointer (AudioClipPtr).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Float samples in [-1, 1], interleaved when stereo.
class AudioClip {
 public:
  using Renderer = std::function<std::vector<float>()>;

  /// Throws std::invalid_argument unless channels is 1 or 2, frequency is positive and the sample
  /// count is a whole number of frames.
  static AudioClipPtr Create(std::string name, std::vector<float> samples, int channels = 1,
                             int frequency = 44100);
  /// A clip of `frames` frames whose samples `render` makes the first time they are read (once,
  /// even when several threads read at once). Throws as Create does; reading the samples throws
  /// std::logic_error if `render` does not give exactly `frames` frames.
  static AudioClipPtr CreateDeferred(std::string name, size_t frames, int channels, int frequency,
                                     Renderer render);

  const std::string& Name() const { return name_; }
  /// Duration in seconds at pitch 1.
  float Length() const { return static_cast<float>(Frames()) / static_cast<float>(frequency_); }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  /// Sample frames (one sample per channel each).
  size_t Frames() const { return frames_; }
  const std::vector<float>& Samples() const;
  /// Unique for the run; backends key their converted copies by it.
  uint64_t Id() const { return id_; }

 private:
  AudioClip(std::string name, size_t frames, int channels, int frequency);
  static void Check(const std::string& name, int channels, int frequency);
  std::string name_;
  size_t frames_;
  // Made on first read for a deferred clip; the clip is otherwise immutable.
  mutable std::vector<float> samples_;
  mutable Renderer render_;
  mutable std::once_flag rendered_;
  int channels_;
  int frequency_;
  uint64_t id_;
};

/// Clips by name, filled by content at start-up (the editor's clip list of the game's sound player).
class AudioClips {
 public:
  /// Adds `clip` under its name; a clip already registered under that name is replaced, so
  /// registering content twice is harmless.
  static void Register(AudioClipPtr clip);
  /// The clip called `name`, or nullptr.
  static AudioClipPtr Get(const std::string& name);
  /// Every registered clip, in first-registration order.
  static std::vector<AudioClipPtr> All();
  /// Makes the samples of every registered clip now, so none is made when it first plays.
  static void RenderAll();
  static void Clear();
};

}  // namespace engine
