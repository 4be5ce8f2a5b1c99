#pragma once
// Small building blocks for the game's synthesised sounds: oscillators, envelopes, a noise
// source and a stereo track that notes are mixed into. Everything is deterministic, so a clip is
// the same sample for sample on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace content::synth {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

/// Fixed-seed white noise in [-1, 1] (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

/// One-pole low-pass; `cutoffHz` sets the corner.
class LowPass {
 public:
  explicit LowPass(double cutoffHz)
      : a_(static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate))) {}
  float Process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_;
  float y_ = 0;
};

/// Band-limited step correction (polyBLEP) for the edges of pulse and saw waves; t is the phase
/// in cycles, dt the phase step per sample.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

enum class Wave { Sine, Triangle, Pulse, Saw };

/// A phase-accumulating oscillator, so frequency sweeps stay continuous.
class Osc {
 public:
  explicit Osc(Wave wave, double duty = 0.5) : wave_(wave), duty_(duty) {}
  float Next(double hz) {
    double dt = hz / kRate;
    double p = phase_;
    double out = 0;
    switch (wave_) {
      case Wave::Sine:
        out = std::sin(kTwoPi * p);
        break;
      case Wave::Triangle:
        out = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        break;
      case Wave::Pulse: {
        out = p < duty_ ? 1.0 : -1.0;
        out += PolyBlep(p, dt);
        double q = p - duty_;
        if (q < 0) q += 1.0;
        out -= PolyBlep(q, dt);
        out -= 2.0 * duty_ - 1.0;  // remove the DC of an uneven duty
        break;
      }
      case Wave::Saw:
        out = 2.0 * p - 1.0 - PolyBlep(p, dt);
        break;
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return static_cast<float>(out);
  }

 private:
  Wave wave_;
  double duty_;
  double phase_ = 0;
};

/// Attack, then hold at 1 until `gate`, then an exponential release with time constant `release`;
/// a short linear fade at `end` takes the last bit of tail to exactly zero.
inline float Envelope(double t, double attack, double gate, double release, double end) {
  if (t < 0 || t >= end) return 0;
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double r = t < gate ? 1.0 : std::exp(-(t - gate) / release);
  double fade = std::min(1.0, (end - t) / 0.004);
  return static_cast<float>(a * r * fade);
}

/// Exponential decay from the start with a soft attack (percussive sounds).
inline float Decay(double t, double attack, double tau, double end) {
  return Envelope(t, attack, 0, tau, end);
}

/// A stereo buffer that sounds are added into. In a looping track, what runs past the end comes
/// back in at the start, so the end flows into the start without a seam.
/// Sample frames in `seconds` at the synth's rate.
inline size_t FramesIn(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }

class Track {
 public:
  Track(double seconds, bool loop)
      : frames_(FramesIn(seconds)), loop_(loop),
        left_(frames_, 0.0f), right_(frames_, 0.0f) {}

  size_t Frames() const { return frames_; }

  /// Adds one sample at frame `at` with an equal-power pan (-1 left .. 1 right).
  void Add(size_t at, float sample, float pan = 0) {
    if (loop_) at %= frames_;
    if (at >= frames_) return;
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    left_[at] += sample * static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
    right_[at] += sample * static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
  }

  /// Renders `seconds` of `voice(t)` starting at `start` seconds.
  template <class Fn>
  void Render(double start, double seconds, float pan, Fn&& voice) {
    size_t first = static_cast<size_t>(std::llround(start * kRate));
    size_t count = static_cast<size_t>(std::llround(seconds * kRate));
    for (size_t i = 0; i < count; ++i)
      Add(first + i, voice(static_cast<double>(i) / kRate), pan);
  }

  /// Scales the whole track so its loudest sample is `peak`.
  void Normalise(float peak) {
    float most = 0;
    for (size_t i = 0; i < frames_; ++i)
      most = std::max({most, std::fabs(left_[i]), std::fabs(right_[i])});
    if (most <= 0) return;
    float k = peak / most;
    for (size_t i = 0; i < frames_; ++i) {
      left_[i] *= k;
      right_[i] *= k;
    }
  }

  std::vector<float> Mono() const {
    std::vector<float> out(frames_);
    for (size_t i = 0; i < frames_; ++i) out[i] = 0.5f * (left_[i] + right_[i]);
    return out;
  }
  std::vector<float> Interleaved() const {
    std::vector<float> out(frames_ * 2);
    for (size_t i = 0; i < frames_; ++i) {
      out[2 * i] = left_[i];
      out[2 * i + 1] = right_[i];
    }
    return out;
  }

 private:
  size_t frames_;
  bool loop_;
  std::vector<float> left_, right_;
};

}  // namespace content::synth
