/*
 * Plays an assigned clip and one-shots through a backend voice that is made when a sound first
 * needs it. The voice id counts only while the stored generation matches the backend's; after a
 * change, queries answer as if nothing played and the next sound makes a new voice. The settings
 * are kept here, so they outlast a backend and are handed to each new voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

AudioSource::~AudioSource() { ReleaseVoice(); }

AudioBackend::VoiceId AudioSource::Voice() const {
  if (voice_ == 0 || generation_ != AudioBackend::Generation()) {
    voice_ = AudioBackend::Current().CreateVoice();
    generation_ = AudioBackend::Generation();
    AudioBackend::Current().SetParams(voice_, params_);
  }
  return voice_;
}

void AudioSource::ReleaseVoice() {
  // An id from an earlier backend is only forgotten, since the same number may name another voice
  // on the current one.
  if (voice_ != 0 && generation_ == AudioBackend::Generation())
    AudioBackend::Current().DestroyVoice(voice_);
  voice_ = 0;
}

void AudioSource::PushParams() {
  if (voice_ != 0 && generation_ == AudioBackend::Generation())
    AudioBackend::Current().SetParams(voice_, params_);
}

bool AudioSource::CanPlay(const char* what) const {
  if (IsActiveAndEnabled()) return true;
  Log::Warning("AudioSource on '" + Name() + "': " + what +
               " ignored, the source is not active and enabled");
  return false;
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  if (voice_ != 0 && generation_ == AudioBackend::Generation())
    AudioBackend::Current().StopMain(voice_);
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  if (!clip_) {
    if (voice_ != 0) AudioBackend::Current().StopMain(Voice());
    return;
  }
  AudioBackend::Current().Play(Voice(), clip_, params_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on '" + Name() + "': PlayOneShot was called without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  AudioBackend::Current().PlayOneShot(Voice(), clip, std::max(volumeScale, 0.0f), params_);
}

void AudioSource::Stop() {
  if (voice_ != 0 && generation_ == AudioBackend::Generation())
    AudioBackend::Current().Stop(voice_);
}

bool AudioSource::IsPlaying() const {
  if (voice_ == 0 || generation_ != AudioBackend::Generation()) return false;
  return AudioBackend::Current().IsPlaying(voice_);
}

int AudioSource::OneShotsPlaying() const {
  if (voice_ == 0 || generation_ != AudioBackend::Generation()) return 0;
  return AudioBackend::Current().OneShotsPlaying(voice_);
}

void AudioSource::SetLoop(bool loop) {
  params_.loop = loop;
  PushParams();
}

void AudioSource::SetVolume(float volume) {
  // NaN is unequal to itself and becomes 0 here, as clamp would let it through; 1.5 becomes 1.
  params_.volume = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  PushParams();
}

void AudioSource::SetPitch(float pitch) {
  params_.pitch = pitch;
  PushParams();
}

void AudioSource::SetMute(bool mute) {
  params_.mute = mute;
  PushParams();
}

void AudioSource::OnEnable() {
  // SetEnabled sets its flag before calling this hook, so CanPlay passes; enabling again restarts
  // the clip.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// The destructor releases again later, finds the id 0 and does nothing.
void AudioSource::OnDestroy() { ReleaseVoice(); }

}  // namespace engine
