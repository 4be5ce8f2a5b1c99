// Sound in the page through emscripten's OpenAL. The voices' states (what is playing, when a clip
// ends) are kept on the host's clock by the null backend this extends, exactly as in the headless
// host, because a browser holds its audio clock still until the player's first gesture and the
// game must not wait on it. OpenAL only makes the sounds heard: one buffer per clip, the pitch as
// the source's pitch, one source per main sound and one per one-shot.

#include "app/web/WebAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Log.h"

namespace app {
namespace {

using engine::AudioClipPtr;
using engine::AudioParams;

constexpr size_t kMaxOneShots = 32;  // per page; the oldest gives way

float Gain(const AudioParams& p, float scale = 1) { return p.mute ? 0.0f : std::clamp(p.volume * scale, 0.0f, 1.0f); }

class WebAudioBackend final : public engine::NullAudioBackend {
 public:
  bool Open() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) return false;
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) return false;
    return true;
  }

  ~WebAudioBackend() override {
    for (auto& entry : mains_) alDeleteSources(1, &entry.second);
    for (const OneShot& o : oneShots_) alDeleteSources(1, &o.source);
    for (auto& entry : buffers_) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
  }

  void DestroyVoice(VoiceId voice) override {
    Stop(voice);
    const auto it = mains_.find(voice);
    if (it != mains_.end()) {
      alDeleteSources(1, &it->second);
      mains_.erase(it);
    }
    NullAudioBackend::DestroyVoice(voice);
  }

  void Play(VoiceId voice, const AudioClipPtr& clip, const AudioParams& params) override {
    NullAudioBackend::Play(voice, clip, params);
    if (!clip) return;
    ALuint& source = mains_[voice];
    if (!source) alGenSources(1, &source);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
    alSourcef(source, AL_PITCH, EffectivePitch(params.pitch));
    alSourcef(source, AL_GAIN, Gain(params));
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
  }

  void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volumeScale, const AudioParams& params) override {
    NullAudioBackend::PlayOneShot(voice, clip, volumeScale, params);
    if (!clip) return;
    Prune();
    if (oneShots_.size() >= kMaxOneShots) {
      alDeleteSources(1, &oneShots_.front().source);
      oneShots_.erase(oneShots_.begin());
    }
    OneShot o{voice, 0, volumeScale};
    alGenSources(1, &o.source);
    alSourcei(o.source, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
    alSourcef(o.source, AL_PITCH, EffectivePitch(params.pitch));
    alSourcef(o.source, AL_GAIN, Gain(params, volumeScale));
    alSourcePlay(o.source);
    oneShots_.push_back(o);
  }

  void StopMain(VoiceId voice) override {
    NullAudioBackend::StopMain(voice);
    const auto it = mains_.find(voice);
    if (it != mains_.end()) alSourceStop(it->second);
  }

  void Stop(VoiceId voice) override {
    NullAudioBackend::Stop(voice);
    StopMain(voice);
    std::erase_if(oneShots_, [voice](const OneShot& o) {
      if (o.voice != voice) return false;
      alDeleteSources(1, &o.source);
      return true;
    });
  }

  void SetParams(VoiceId voice, const AudioParams& params) override {
    NullAudioBackend::SetParams(voice, params);
    const auto it = mains_.find(voice);
    if (it != mains_.end()) {
      alSourcef(it->second, AL_GAIN, Gain(params));
      alSourcei(it->second, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    }
    for (const OneShot& o : oneShots_)
      if (o.voice == voice) alSourcef(o.source, AL_GAIN, Gain(params, o.volumeScale));
  }

  void Step() override {
    NullAudioBackend::Step();
    ClearHistory();  // nobody reads what was heard in a page, and it would only grow
    Prune();
  }

 private:
  struct OneShot {
    VoiceId voice;
    ALuint source;
    float volumeScale;
  };

  ALuint BufferOf(const AudioClipPtr& clip) {
    ALuint& buffer = buffers_[clip->Id()];
    if (buffer) return buffer;
    alGenBuffers(1, &buffer);
    std::vector<ALshort> pcm(clip->Samples().size());
    std::transform(clip->Samples().begin(), clip->Samples().end(), pcm.begin(),
                   [](float s) { return static_cast<ALshort>(std::clamp(s, -1.0f, 1.0f) * 32767.0f); });
    alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->Frequency());
    return buffer;
  }

  // One-shots that have finished give their sources back.
  void Prune() {
    std::erase_if(oneShots_, [](const OneShot& o) {
      ALint state = AL_STOPPED;
      alGetSourcei(o.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) return false;
      alDeleteSources(1, &o.source);
      return true;
    });
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::map<uint64_t, ALuint> buffers_;  // by clip id
  std::map<VoiceId, ALuint> mains_;
  std::vector<OneShot> oneShots_;
};

}  // namespace

std::unique_ptr<engine::AudioBackend> CreateWebAudioBackend() {
  auto backend = std::make_unique<WebAudioBackend>();
  if (!backend->Open()) {
    engine::Log::Warning("audio: this browser has no sound device, sound is off");
    return nullptr;
  }
  engine::Log::Info("audio: OpenAL on Web Audio");
  return backend;
}

namespace {
// Emscripten's OpenAL keeps its Web Audio contexts in AL.contexts.
EM_JS(void, ResumeAudioContexts, (), {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var c = AL.contexts[id];
    if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
  }
});
}  // namespace

void WebAudioResume() { ResumeAudioContexts(); }

}  // namespace app
