/*
 * Builds audio clips and keeps the run's registry of them, searched by name. A clip gets either
 * its samples at once, through Create, or a renderer, through CreateDeferred, which Samples() runs
 * on first use and holds to the promised frame count. RenderAll forces the renders still pending
 * in the registry, so that their cost is not paid at first use.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/core/RunState.h"

namespace engine {

namespace {

// Clips are shared between runs (their samples never change), so their ids are unique in the
// process.
uint64_t NextClipId() {
  static std::atomic<uint64_t> next{0};
  // Relaxed order is enough because only the uniqueness of the number matters, not its order with
  // other memory. Ids start at 1.
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The clips content registered for the run.
struct ClipList {
  std::vector<AudioClipPtr> clips;
};
std::vector<AudioClipPtr>& Registry() { return RunLocal<ClipList>().clips; }

}  // namespace

AudioClip::AudioClip(std::string name, size_t frames, int channels, int frequency)
    : name_(std::move(name)), frames_(frames), channels_(channels), frequency_(frequency), id_(NextClipId()) {}

void AudioClip::Check(const std::string& name, int channels, int frequency) {
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("audio clip '" + name + "': channels must be 1 or 2");
  if (frequency <= 0)
    throw std::invalid_argument("audio clip '" + name + "': frequency must be positive");
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                               int frequency) {
  // Has to come first: it rules out zero channels before the modulo and division below.
  Check(name, channels, frequency);
  // Six stereo samples make 3 frames; five would leave half a frame and are refused.
  if (samples.size() % static_cast<size_t>(channels) != 0)
    throw std::invalid_argument("audio clip '" + name + "': sample count is not whole frames");
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  auto* clip = new AudioClip(std::move(name), frames, channels, frequency);
  clip->samples_ = std::move(samples);
  return AudioClipPtr(clip);
}

AudioClipPtr AudioClip::CreateDeferred(std::string name, size_t frames, int channels, int frequency,
                                       Renderer render) {
  Check(name, channels, frequency);
  if (!render) throw std::invalid_argument("audio clip '" + name + "': nothing to render it");
  auto* clip = new AudioClip(std::move(name), frames, channels, frequency);
  clip->render_ = std::move(render);
  return AudioClipPtr(clip);
}

const std::vector<float>& AudioClip::Samples() const {
  // Threads that arrive during the render wait for it. If it throws, call_once does not count the
  // call as done, and render_ is still set, so the next Samples() tries again.
  std::call_once(rendered_, [this] {
    if (!render_) return;  // made with its samples
    std::vector<float> made = render_();
    if (made.size() != frames_ * static_cast<size_t>(channels_))
      throw std::logic_error("audio clip '" + name_ + "': rendered " + std::to_string(made.size()) +
                             " samples, expected " + std::to_string(frames_ * static_cast<size_t>(channels_)));
    samples_ = std::move(made);
    render_ = nullptr;  // what it captured is no longer needed
  });
  return samples_;
}

void AudioClips::Register(AudioClipPtr clip) {
  if (!clip) return;
  auto& clips = Registry();
  auto it = std::find_if(clips.begin(), clips.end(),
                         [&](const AudioClipPtr& c) { return c->Name() == clip->Name(); });
  // A clip of the same name is replaced in place, which keeps names unique and the registration
  // order unchanged.
  if (it != clips.end())
    *it = std::move(clip);
  else
    clips.push_back(std::move(clip));
}

AudioClipPtr AudioClips::Get(const std::string& name) {
  for (const auto& c : Registry())
    if (c->Name() == name) return c;
  return nullptr;
}

// Returns a copy of the list, so a caller may register or clear clips while going through it.
std::vector<AudioClipPtr> AudioClips::All() { return Registry(); }

void AudioClips::RenderAll() {
  // Called for its side effect of rendering. An exception from one clip ends the loop and leaves
  // the later ones to render on first use.
  for (const auto& clip : Registry()) clip->Samples();
}

void AudioClips::Clear() { Registry().clear(); }

}  // namespace engine
