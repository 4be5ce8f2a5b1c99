/*
 * Holds the run's installed sound backend and implements the silent one, which plays by arithmetic
 * on the clock. Play and PlayOneShot work out end times from clip length and pitch, and the
 * queries compare these with Now() when asked, so the null backend needs no per-frame step. Each
 * install also raises the generation count, because voice ids mean nothing to another backend.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The run's sound backend (the null one until a host installs a device) and how many times one
// was installed.
struct BackendSlot {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  uint64_t generation = 1;
};

std::unique_ptr<AudioBackend>& Slot() { return RunLocal<BackendSlot>().backend; }

uint64_t& GenerationCounter() { return RunLocal<BackendSlot>().generation; }

constexpr double kForever = std::numeric_limits<double>::infinity();

}  // namespace

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
  // The old backend goes first: a device backend must close before the next one opens.
  Slot().reset();
  // The slot is empty until this assignment, so Current() must not be called while the old backend
  // is being destroyed.
  Slot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++GenerationCounter();
}

AudioBackend& AudioBackend::Current() { return *Slot(); }

uint64_t AudioBackend::Generation() { return GenerationCounter(); }

double AudioBackend::Now() {
  return World::HasCurrent() ? Time::State().realtimeSinceStartup : 0.0;
}

float AudioBackend::EffectivePitch(float pitch) {
  // NaN is the one value unequal to itself; std::clamp would let it through, as its comparisons
  // are all false, and every end time would become NaN. Other values are clamped, so -2 becomes
  // 0.05.
  if (!(pitch == pitch)) return 1.0f;  // NaN
  return std::clamp(pitch, kMinPitch, kMaxPitch);
}

// ---- null backend ----

NullAudioBackend* NullAudioBackend::Installed() {
  return dynamic_cast<NullAudioBackend*>(&Current());
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) { return FindVoice(voices_, voice); }

AudioBackend::VoiceId NullAudioBackend::CreateVoice() { return CreateVoiceIn(voices_); }

void NullAudioBackend::DestroyVoice(VoiceId voice) {
  // Assigning a fresh Voice also clears alive, which frees the slot: a later CreateVoice may hand
  // out the same id again.
  if (Voice* v = Find(voice)) *v = Voice{};
}

// Sets when the main sound ends, from its start, its pass length and the loop flag in v.params,
// which must therefore be up to date before the call.
void NullAudioBackend::UpdateMainEnd(Voice& v, double now) {
  if (v.params.loop && v.mainPass > 0) {
    v.mainEnd = kForever;
    return;
  }
  // A clip of no length ends where it starts, even when looping, and the division below never sees
  // zero.
  if (v.mainPass <= 0) {
    v.mainEnd = v.mainStart;
    return;
  }
  // The pass under way is played to its end.
  double passes = std::floor((now - v.mainStart) / v.mainPass);
  // With a start at 10 s, passes of 2 s and now at 15 s, two passes are complete and the third
  // ends at 16 s. The max keeps a clock reading before the start within the first pass.
  v.mainEnd = v.mainStart + (std::max(passes, 0.0) + 1.0) * v.mainPass;
}

void NullAudioBackend::Record(Played played) {
  // A long session plays sounds for hours and nobody reads that far back: the oldest half goes
  // once the history is full, which keeps its storage (and a frame's cost) fixed once warm.
  if (history_.capacity() < kHistoryLimit) history_.reserve(kHistoryLimit);
  if (history_.size() >= kHistoryLimit)
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(kHistoryLimit / 2));
  history_.push_back(std::move(played));
}

void NullAudioBackend::Play(VoiceId voice, const AudioClipPtr& clip, const AudioParams& params) {
  Voice* v = Find(voice);
  // A null clip changes nothing: a main sound already playing goes on.
  if (!v || !clip) return;
  double now = Now();
  v->params = params;
  v->mainPlaying = true;
  v->mainStart = now;
  // The pitch is fixed into the pass length here, so a later SetParams does not move the end. A 3
  // s clip at pitch 1.5 takes 2 s.
  v->mainPass = clip->Length() / EffectivePitch(params.pitch);
  UpdateMainEnd(*v, now);
  Record({clip->Name(), params.mute ? 0.0f : params.volume, EffectivePitch(params.pitch), false, voice});
}

void NullAudioBackend::PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volumeScale,
                                   const AudioParams& params) {
  Voice* v = Find(voice);
  if (!v || !clip) return;
  v->params = params;
  float pitch = EffectivePitch(params.pitch);
  double now = Now();
  // Finished one-shots are dropped here too, so the list stays short even if nobody calls
  // OneShotsPlaying.
  std::erase_if(v->oneShotEnds, [now](double end) { return now >= end; });
  v->oneShotEnds.push_back(now + clip->Length() / pitch);
  Record({clip->Name(), params.mute ? 0.0f : params.volume * volumeScale, pitch, true, voice});
}

void NullAudioBackend::StopMain(VoiceId voice) {
  if (Voice* v = Find(voice)) v->mainPlaying = false;
}

void NullAudioBackend::Stop(VoiceId voice) {
  if (Voice* v = Find(voice)) {
    v->mainPlaying = false;
    v->oneShotEnds.clear();
  }
}

void NullAudioBackend::SetParams(VoiceId voice, const AudioParams& params) {
  Voice* v = Find(voice);
  if (!v) return;
  // Compared before the old params are overwritten on the next line.
  bool loopChanged = v->params.loop != params.loop;
  v->params = params;
  // IsPlaying first settles the sound against its old end; without it, switching loop on after a
  // sound had run out would bring it back to life.
  if (loopChanged && IsPlaying(voice)) UpdateMainEnd(*v, Now());
}

bool NullAudioBackend::IsPlaying(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || !v->mainPlaying) return false;
  // The end is noticed only when somebody asks, and the flag then stays down until the next Play.
  if (Now() >= v->mainEnd) v->mainPlaying = false;
  return v->mainPlaying;
}

int NullAudioBackend::OneShotsPlaying(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return 0;
  double now = Now();
  std::erase_if(v->oneShotEnds, [now](double end) { return now >= end; });
  return static_cast<int>(v->oneShotEnds.size());
}

size_t NullAudioBackend::VoiceCount() const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.alive; }));
}

}  // namespace engine
