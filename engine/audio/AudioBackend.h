#pragma once
// What an AudioSource asks of the sound device, and the one installed device.
//
// A backend hands out voices, one per source. A voice has a main sound (the source's assigned
// clip, started by Play) and any number of one-shots layered on top. Both backends keep the same
// rules so the headless host behaves like the window host:
// - pitch is read when a sound starts (it speeds the clip up and shortens it: length / pitch);
// - volume and mute apply at once, to the main sound and to the one-shots (scaled by their own
//   volume scale);
// - the loop flag applies at once: a looping main sound that stops looping ends at the end of the
//   pass it is in; a main sound that starts looping while it plays keeps playing.
// - Stop ends the main sound and the one-shots.
// The null backend is installed by default, so tests and the headless host need no set-up; the
// window host installs the SDL2_mixer one (CreateSdlMixerBackend).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// A source's settings as the backend sees them.
struct AudioParams {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
};

class AudioBackend {
 public:
  using VoiceId = uint32_t;  // 0 is never a voice

  virtual ~AudioBackend() = default;

  virtual VoiceId CreateVoice() = 0;
  /// Stops everything the voice plays and forgets it.
  virtual void DestroyVoice(VoiceId voice) = 0;
  /// Starts `clip` as the voice's main sound, replacing the one before; one-shots go on.
  virtual void Play(VoiceId voice, const AudioClipPtr& clip, const AudioParams& params) = 0;
  /// Plays `clip` once on top of whatever the voice plays.
  virtual void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volumeScale,
                           const AudioParams& params) = 0;
  /// Stops the main sound only (the source's clip was changed).
  virtual void StopMain(VoiceId voice) = 0;
  /// Stops the main sound and every one-shot.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetParams(VoiceId voice, const AudioParams& params) = 0;
  /// Whether the main sound is still playing.
  virtual bool IsPlaying(VoiceId voice) = 0;
  /// One-shots of the voice still playing.
  virtual int OneShotsPlaying(VoiceId voice) = 0;
  /// Per-frame upkeep; the runtime calls it in the frame's audio step.
  virtual void Step() {}

  /// Replaces the installed backend; nullptr puts a fresh null backend back. Sources made for the
  /// old backend get a new voice on their next use and read as stopped.
  static void Install(std::unique_ptr<AudioBackend> backend);
  static AudioBackend& Current();
  /// Counts installs, so a source can tell its voice belongs to a backend that is gone.
  static uint64_t Generation();
  /// Seconds on the host's real-time clock (the engine's real time since start-up; 0 with no World).
  static double Now();

  /// Pitch as the backends apply it: negative (reverse) play is not supported, and the lower bound
  /// keeps a resampled copy of a clip to a bounded size.
  static float EffectivePitch(float pitch);
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 3.0f;
};

/// The voice table both backends keep: slot i holds voice id i + 1; freed slots are reused.
/// `V` needs a `bool alive` field.
template <class V>
V* FindVoice(std::vector<V>& voices, AudioBackend::VoiceId id) {
  if (id == 0 || id > voices.size()) return nullptr;
  V& v = voices[id - 1];
  return v.alive ? &v : nullptr;
}

template <class V>
AudioBackend::VoiceId CreateVoiceIn(std::vector<V>& voices) {
  for (size_t i = 0; i < voices.size(); ++i) {
    if (!voices[i].alive) {
      voices[i] = V{};
      voices[i].alive = true;
      return static_cast<AudioBackend::VoiceId>(i + 1);
    }
  }
  voices.push_back(V{});
  voices.back().alive = true;
  return static_cast<AudioBackend::VoiceId>(voices.size());
}

/// Plays nothing but keeps every state on the host's clock: a main sound that does not loop stops
/// playing once length / pitch seconds have passed, one-shots likewise. Also records each sound it
/// is asked to start, so tests can check what was heard.
class NullAudioBackend : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    float volume;  // the source's volume times the one-shot's scale (0 when muted)
    float pitch;
    bool oneShot;
    VoiceId voice;
  };
  static constexpr size_t kHistoryLimit = 1024;

  /// The installed backend if it is a null backend, else nullptr.
  static NullAudioBackend* Installed();

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void Play(VoiceId voice, const AudioClipPtr& clip, const AudioParams& params) override;
  void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volumeScale,
                   const AudioParams& params) override;
  void StopMain(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetParams(VoiceId voice, const AudioParams& params) override;
  bool IsPlaying(VoiceId voice) override;
  int OneShotsPlaying(VoiceId voice) override;

  /// The sounds started lately (at most the last kHistoryLimit), oldest first.
  const std::vector<Played>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }
  /// Voices alive (sources that have not been destroyed).
  size_t VoiceCount() const;

 private:
  struct Voice {
    bool alive = false;
    AudioParams params;
    bool mainPlaying = false;
    double mainStart = 0;
    double mainPass = 0;  // seconds per pass: length / pitch
    double mainEnd = 0;   // when the main sound ends if it stops looping now or never loops
    std::vector<double> oneShotEnds;
  };
  Voice* Find(VoiceId voice);
  void UpdateMainEnd(Voice& v, double now);
  void Record(Played played);
  std::vector<Voice> voices_;  // index = id - 1
  std::vector<Played> history_;
};

/// Opens the default sound device through SDL2_mixer (44100 Hz, stereo). Returns nullptr, with a
/// log line, when the device cannot be opened; the caller then keeps the null backend.
std::unique_ptr<AudioBackend> CreateSdlMixerBackend();

}  // namespace engine
