#pragma once
// The audio player component: an assigned clip played with Play, one-shots on top with
// PlayOneShot, and the usual volume, pitch, loop and mute settings. It plays through the installed
// AudioBackend (see AudioBackend.h for the rules both backends keep).
//
// Lifecycle as on the platform the game was written for:
// - OnEnable plays the assigned clip when playOnAwake is set (default on, as there);
// - OnDisable stops everything, and a source that is not active and enabled refuses to play
//   (with a warning);
// - destroying the source frees its voice.

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  /// The assigned clip (Play plays it). Assigning another clip stops the one playing; one-shots go
  /// on.
  const AudioClipPtr& Clip() const { return clip_; }
  void SetClip(AudioClipPtr clip);

  /// Starts the assigned clip from its beginning (restarting it if it plays). No clip: stops.
  void Play();
  /// Plays `clip` once on top, without touching the assigned clip or what it plays. Volume
  /// and mute of the source apply to it, times `volumeScale`.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  /// Stops the assigned clip and every one-shot.
  void Stop();
  /// Whether the assigned clip is playing (one-shots do not count; see OneShotsPlaying).
  bool IsPlaying() const;
  int OneShotsPlaying() const;

  bool Loop() const { return params_.loop; }
  void SetLoop(bool loop);
  /// 0..1 (clamped).
  float Volume() const { return params_.volume; }
  void SetVolume(float volume);
  /// Playback speed; a pitch of 2 plays an octave up in half the time. Read when a sound starts.
  float Pitch() const { return params_.pitch; }
  void SetPitch(float pitch);
  bool Mute() const { return params_.mute; }
  void SetMute(bool mute);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// The voice on the installed backend, made anew if the backend changed.
  AudioBackend::VoiceId Voice() const;
  void PushParams();
  void ReleaseVoice();
  bool CanPlay(const char* what) const;

  AudioClipPtr clip_;
  AudioParams params_;
  bool playOnAwake_ = true;
  mutable AudioBackend::VoiceId voice_ = 0;
  mutable uint64_t generation_ = 0;
};

}  // namespace engine
