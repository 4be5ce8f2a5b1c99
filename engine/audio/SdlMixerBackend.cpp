// The window host's sound device through SDL2_mixer.
//
// The mixer plays raw chunks and has no pitch, so every (clip, pitch) pair is resampled once into
// the device format and kept for the life of the backend. Each voice reserves one mixer channel
// for its main sound the first time it plays; one-shots take any free channel and, when every
// channel is busy and the cap is reached, the oldest one-shot gives its channel up.

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kInitialMixChannels = 32;
constexpr int kMaxOneShotChannels = 64;
// Mixer channel groups: free or one-shot channels, and channels a voice holds for its main sound.
constexpr int kShared = 1;
constexpr int kReserved = 2;

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend() = default;
  ~SdlMixerBackend() override;
  bool Open();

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
  void Step() override;

 private:
  struct Converted {
    std::vector<Sint16> pcm;  // interleaved stereo, device rate
    Mix_Chunk* chunk = nullptr;
    double seconds = 0;
  };
  struct OneShot {
    int channel;
    float volumeScale;
  };
  struct Voice {
    bool alive = false;
    AudioParams params;
    int channel = -1;  // reserved main channel, once it has played
    Converted* main = nullptr;
    bool playing = false;
    bool chunkLoops = false;  // the mixer was told to loop it
    double startedAt = 0;
    std::vector<OneShot> oneShots;
  };

  Voice* Find(VoiceId voice);
  Converted* Convert(const AudioClipPtr& clip, float pitch);
  int FreeChannel(bool allowSteal);
  void Grow(int channels);
  void StartMain(Voice& v, bool loops);
  void Refresh(Voice& v);
  void PruneOneShots(Voice& v);
  static int MixVolume(const AudioParams& p, float scale);

  bool open_ = false;
  int mixChannels_ = 0;
  std::vector<Voice> voices_;            // index = id - 1
  std::vector<VoiceId> channelOwner_;    // last voice that played on each channel
  std::map<std::pair<uint64_t, int>, Converted> converted_;  // (clip id, pitch in 1/1000)
};

// libasound writes every step of a failed device search to stderr ("ALSA lib ..." lines, eight
// of them without a sound card) before SDL can say that it failed, and the warning below already
// says so in one line. Its error handler is set through the library SDL uses, found at run time,
// so the game takes no link dependency on it. Unlike swapping stderr around the open, this only
// ever drops libasound's own messages, also the ones its audio thread prints later, and never a
// line from anyone else.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static const bool once = [] {
    // Never closed: libasound may call the handler for as long as the process runs.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return false;  // no libasound, so SDL will not use it either
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (!set) return false;
    set(&IgnoreAlsaMessage);
    return true;
  }();
  (void)once;
}

bool SdlMixerBackend::Open() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "), sound is off");
    return false;
  }
  // No allowed changes: SDL converts to the real device, so chunks are always in this format.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kDeviceChannels, kBufferFrames, nullptr, 0) !=
      0) {
    Log::Warning(std::string("audio: cannot open the sound device (") + Mix_GetError() +
                 "), sound is off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  Grow(kInitialMixChannels);
  Log::Info(std::string("audio: SDL2_mixer on '") + SDL_GetCurrentAudioDriver() + "'");
  return true;
}

SdlMixerBackend::~SdlMixerBackend() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [key, c] : converted_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  converted_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Grow(int channels) {
  int before = mixChannels_;
  mixChannels_ = Mix_AllocateChannels(channels);
  channelOwner_.resize(static_cast<size_t>(mixChannels_), 0);
  for (int ch = before; ch < mixChannels_; ++ch) Mix_GroupChannel(ch, kShared);
}

int SdlMixerBackend::FreeChannel(bool allowSteal) {
  int ch = Mix_GroupAvailable(kShared);
  if (ch >= 0) return ch;
  int shared = Mix_GroupCount(kShared);
  if (!allowSteal || shared < kMaxOneShotChannels) {
    int before = mixChannels_;
    Grow(mixChannels_ * 2);
    if (mixChannels_ > before) return before;
  }
  if (!allowSteal) return -1;
  ch = Mix_GroupOldest(kShared);
  if (ch >= 0) Mix_HaltChannel(ch);
  return ch;
}

SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId voice) { return FindVoice(voices_, voice); }

AudioBackend::VoiceId SdlMixerBackend::CreateVoice() { return CreateVoiceIn(voices_); }

void SdlMixerBackend::DestroyVoice(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  Stop(voice);
  if (v->channel >= 0) Mix_GroupChannel(v->channel, kShared);
  *v = Voice{};
}

SdlMixerBackend::Converted* SdlMixerBackend::Convert(const AudioClipPtr& clip, float pitch) {
  int milli = static_cast<int>(std::lround(EffectivePitch(pitch) * 1000.0f));
  auto key = std::make_pair(clip->Id(), milli);
  auto it = converted_.find(key);
  if (it != converted_.end()) return &it->second;

  // Linear interpolation at `step` source frames per device frame; the frame after the last is
  // the first, so a looping clip stays seamless.
  const double step = milli / 1000.0 * clip->Frequency() / kFrequency;
  const size_t inFrames = clip->Frames();
  const size_t outFrames =
      inFrames == 0 ? 0 : std::max<size_t>(1, static_cast<size_t>(std::llround(inFrames / step)));
  const auto& in = clip->Samples();
  const int inCh = clip->Channels();
  Converted c;
  c.pcm.resize(outFrames * kDeviceChannels);
  for (size_t i = 0; i < outFrames; ++i) {
    double pos = static_cast<double>(i) * step;
    size_t a = static_cast<size_t>(pos) % inFrames;
    size_t b = (a + 1) % inFrames;
    float t = static_cast<float>(pos - std::floor(pos));
    for (int ch = 0; ch < kDeviceChannels; ++ch) {
      int src = inCh == 1 ? 0 : ch;
      float s = in[a * inCh + src] * (1 - t) + in[b * inCh + src] * t;
      s = std::clamp(s, -1.0f, 1.0f);
      c.pcm[i * kDeviceChannels + ch] = static_cast<Sint16>(std::lround(s * 32767.0f));
    }
  }
  c.seconds = static_cast<double>(outFrames) / kFrequency;
  auto& stored = converted_.emplace(key, std::move(c)).first->second;
  // An empty clip gets no chunk: it plays as already over (a looping empty chunk never ends).
  if (!stored.pcm.empty())
    stored.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stored.pcm.data()),
                                   static_cast<Uint32>(stored.pcm.size() * sizeof(Sint16)));
  return &stored;
}

int SdlMixerBackend::MixVolume(const AudioParams& p, float scale) {
  if (p.mute) return 0;
  float v = std::clamp(p.volume * scale, 0.0f, 1.0f);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void SdlMixerBackend::StartMain(Voice& v, bool loops) {
  v.chunkLoops = loops;
  v.startedAt = Now();
  Mix_ExpireChannel(v.channel, -1);
  Mix_Volume(v.channel, MixVolume(v.params, 1));
  v.playing = v.main->chunk && Mix_PlayChannel(v.channel, v.main->chunk, loops ? -1 : 0) >= 0;
}

void SdlMixerBackend::Play(VoiceId voice, const AudioClipPtr& clip, const AudioParams& params) {
  Voice* v = Find(voice);
  if (!v || !clip || !open_) return;
  v->params = params;
  if (v->channel < 0) {
    v->channel = FreeChannel(false);
    if (v->channel < 0) return;
    Mix_GroupChannel(v->channel, kReserved);
    channelOwner_[static_cast<size_t>(v->channel)] = voice;
  }
  v->main = Convert(clip, params.pitch);
  StartMain(*v, params.loop);
}

void SdlMixerBackend::PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volumeScale,
                                  const AudioParams& params) {
  Voice* v = Find(voice);
  if (!v || !clip || !open_) return;
  v->params = params;
  PruneOneShots(*v);
  Converted* c = Convert(clip, params.pitch);
  int ch = FreeChannel(true);
  if (ch < 0 || !c->chunk) return;
  channelOwner_[static_cast<size_t>(ch)] = voice;
  Mix_Volume(ch, MixVolume(params, volumeScale));
  if (Mix_PlayChannel(ch, c->chunk, 0) >= 0) v->oneShots.push_back({ch, volumeScale});
}

void SdlMixerBackend::StopMain(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->channel < 0) return;
  Mix_HaltChannel(v->channel);
  v->playing = false;
}

void SdlMixerBackend::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  StopMain(voice);
  for (const OneShot& s : v->oneShots)
    if (channelOwner_[static_cast<size_t>(s.channel)] == voice) Mix_HaltChannel(s.channel);
  v->oneShots.clear();
}

void SdlMixerBackend::SetParams(VoiceId voice, const AudioParams& params) {
  Voice* v = Find(voice);
  if (!v) return;
  bool loopChanged = v->params.loop != params.loop;
  v->params = params;
  PruneOneShots(*v);
  for (const OneShot& s : v->oneShots) Mix_Volume(s.channel, MixVolume(params, s.volumeScale));
  if (v->channel < 0) return;
  Mix_Volume(v->channel, MixVolume(params, 1));
  if (!loopChanged) return;
  Refresh(*v);
  if (!v->playing) return;
  if (params.loop && !v->chunkLoops) {
    // Looping asked for in the frame the sound started: start it again looping (nothing has
    // been heard yet). Later, it is restarted when the pass ends (Refresh).
    if (Now() == v->startedAt) StartMain(*v, true);
  } else if (!params.loop && v->chunkLoops) {
    // Let the pass under way finish.
    double pass = v->main->seconds;
    double elapsed = Now() - v->startedAt;
    double left = pass - std::fmod(std::max(elapsed, 0.0), pass);
    Mix_ExpireChannel(v->channel, std::max(1, static_cast<int>(std::lround(left * 1000))));
  } else if (params.loop && v->chunkLoops) {
    Mix_ExpireChannel(v->channel, -1);
  }
}

void SdlMixerBackend::Refresh(Voice& v) {
  if (!v.playing || v.channel < 0) return;
  if (Mix_Playing(v.channel)) return;
  if (v.params.loop && !v.chunkLoops)
    StartMain(v, true);
  else
    v.playing = false;
}

void SdlMixerBackend::PruneOneShots(Voice& v) {
  VoiceId id = static_cast<VoiceId>(&v - voices_.data() + 1);
  std::erase_if(v.oneShots, [&](const OneShot& s) {
    return channelOwner_[static_cast<size_t>(s.channel)] != id || !Mix_Playing(s.channel);
  });
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return false;
  Refresh(*v);
  return v->playing;
}

int SdlMixerBackend::OneShotsPlaying(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return 0;
  PruneOneShots(*v);
  return static_cast<int>(v->oneShots.size());
}

void SdlMixerBackend::Step() {
  for (Voice& v : voices_)
    if (v.alive) Refresh(v);
}

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlMixerBackend() {
  auto backend = std::make_unique<SdlMixerBackend>();
  if (!backend->Open()) return nullptr;
  return backend;
}

}  // namespace engine
