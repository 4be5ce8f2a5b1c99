#include "content/sounds/Sounds.h"

#include <functional>
#include <utility>

#include "content/sounds/Synth.h"
#include "engine/audio/AudioClip.h"

namespace content {

namespace {

using namespace synth;

// A soft "pew": a sine that sweeps down fast, with a breath of noise on the attack. Played for
// every shot of every fighter, so it is short and quiet in character.
void Fire(Track& track) {
  Osc body(Wave::Sine), edge(Wave::Sine);
  Noise noise(0xF17E);
  LowPass puff(2500);
  track.Render(0, 0.14, 0, [&](double t) {
    double hz = 320 + 1250 * std::exp(-t / 0.022);
    float tone = body.Next(hz) + 0.2f * edge.Next(hz * 2);
    float breath = puff.Process(noise.Next()) * 0.6f * Decay(t, 0.0005, 0.004, 0.14);
    return tone * Decay(t, 0.002, 0.035, 0.14) + breath;
  });
}

// Two footfalls, left then right, evenly spaced so the clip also works as a loop.
void Run(Track& track) {
  Noise noise(0x5735);
  for (int step = 0; step < 2; ++step) {
    Osc thud(Wave::Sine);
    LowPass scuff(700);
    double lower = step == 0 ? 1.0 : 0.9;
    track.Render(step * 0.18, 0.16, 0, [&](double t) {
      double hz = (48 + 70 * std::exp(-t / 0.025)) * lower;
      float body = thud.Next(hz) * Decay(t, 0.002, 0.045, 0.16);
      float grit = scuff.Process(noise.Next()) * 1.4f * Decay(t, 0.001, 0.012, 0.16);
      return body + grit;
    });
  }
}

// A bell-like partial stack for chimes.
void Bell(Track& track, double start, double midi, double seconds, float gain) {
  Osc p1(Wave::Sine), p2(Wave::Sine), p3(Wave::Sine);
  double hz = NoteHz(midi);
  track.Render(start, seconds, 0, [&, hz](double t) {
    float s = p1.Next(hz) * Decay(t, 0.002, 0.30, seconds) +
              0.35f * p2.Next(hz * 2.01) * Decay(t, 0.002, 0.16, seconds) +
              0.12f * p3.Next(hz * 3.98) * Decay(t, 0.001, 0.06, seconds);
    return s * gain;
  });
}

// A bright two-note chime (a fifth up) for a gate taking effect.
void Green(Track& track) {
  Bell(track, 0.0, 88, 0.62, 0.8f);   // E6
  Bell(track, 0.07, 95, 0.63, 1.0f);  // B6
}

// A short plucked chip note: a narrow pulse softened by a low-pass.
void Pluck(Track& track, double start, double midi, double gate, double release, float gain,
           double duty = 0.25, double cutoff = 5000, float pan = 0) {
  Osc osc(Wave::Pulse, duty), sub(Wave::Triangle);
  LowPass soft(cutoff);
  double hz = NoteHz(midi);
  double length = gate + release * 5;
  track.Render(start, length, pan, [&, hz](double t) {
    float s = 0.6f * osc.Next(hz) + 0.5f * sub.Next(hz);
    return soft.Process(s) * gain * Envelope(t, 0.003, gate, release, length);
  });
}

// A rising major arpeggio that rings out on the top note.
void Upgrade(Track& track) {
  const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    bool last = i == 3;
    Pluck(track, i * 0.07, notes[i], last ? 0.08 : 0.05, last ? 0.07 : 0.025, 1.0f);
  }
  Bell(track, 0.21, 96, 0.38, 0.25f);  // a sparkle an octave over the top note
}

// A brassy voice: a saw and a pulse under a low-pass, with a slow vibrato once the note holds.
void Brass(Track& track, double start, double midi, double gate, double release, float gain) {
  Osc saw(Wave::Saw), pulse(Wave::Pulse, 0.5), wobble(Wave::Sine);
  LowPass soft(2600);
  double hz = NoteHz(midi);
  double length = gate + release * 5;
  track.Render(start, length, 0, [&, hz](double t) {
    double depth = std::min(1.0, t / 0.3) * 0.006;
    double f = hz * (1 + depth * wobble.Next(5.5));
    float s = 0.6f * saw.Next(f) + 0.4f * pulse.Next(f);
    return soft.Process(s) * gain * Envelope(t, 0.01, gate, release, length);
  });
}

// Major fanfare: a pick-up run into a held C major chord with the root below.
void Win(Track& track) {
  Brass(track, 0.00, 67, 0.08, 0.03, 0.8f);  // G4
  Brass(track, 0.12, 72, 0.08, 0.03, 0.8f);  // C5
  Brass(track, 0.24, 76, 0.08, 0.03, 0.8f);  // E5
  Brass(track, 0.36, 79, 0.18, 0.04, 0.9f);  // G5
  Brass(track, 0.58, 76, 0.08, 0.03, 0.8f);  // E5
  for (double note : {72.0, 76.0, 79.0, 84.0}) Brass(track, 0.70, note, 0.6, 0.09, 0.6f);
  Brass(track, 0.70, 48, 0.6, 0.09, 0.7f);  // C3
  Bell(track, 0.70, 96, 0.9, 0.15f);
}

// Falling minor line (G, E flat, D, C) whose last note sags and fades.
void Lose(Track& track) {
  const double notes[] = {67, 63, 62, 60};
  for (int i = 0; i < 4; ++i) {
    bool last = i == 3;
    double gate = last ? 0.45 : 0.2;
    double release = last ? 0.1 : 0.03;
    double length = gate + release * 5;
    Osc tri(Wave::Triangle), pulse(Wave::Pulse, 0.5), wobble(Wave::Sine);
    LowPass soft(1800);
    double hz = NoteHz(notes[i]);
    track.Render(i * 0.28, length, 0, [&, hz, last, gate, release, length](double t) {
      double sag = last ? std::pow(2.0, -std::min(t, gate + 0.2) / 0.65 / 12.0) : 1.0;
      double vib = 1 + (last ? 0.008 * std::min(1.0, t / 0.2) * wobble.Next(5) : 0);
      double f = hz * sag * vib;
      float s = 0.8f * tri.Next(f) + 0.35f * pulse.Next(f);
      return soft.Process(s) * Envelope(t, 0.008, gate, release, length);
    });
  }
}

// Bubbles: sines that sweep up fast, the last one smaller and higher, ending in a pop.
void Merge(Track& track) {
  struct Bubble {
    double start, fromHz, toHz, seconds;
    float gain;
  };
  const Bubble bubbles[] = {
      {0.00, 380, 1100, 0.09, 1.0f}, {0.07, 560, 1600, 0.08, 0.8f}, {0.14, 900, 2400, 0.12, 0.7f}};
  for (const Bubble& b : bubbles) {
    Osc osc(Wave::Sine);
    track.Render(b.start, b.seconds, 0, [&, b](double t) {
      double hz = b.toHz - (b.toHz - b.fromHz) * std::exp(-t / 0.02);
      return osc.Next(hz) * b.gain * Decay(t, 0.001, b.seconds / 4, b.seconds);
    });
  }
}

// ---- music: 8 bars of 4/4 at 120 beats a minute (16 s), C G Am F C G F G ----

constexpr double kBeat = 0.5;

void Kick(Track& track, double beat) {
  Osc osc(Wave::Sine);
  track.Render(beat * kBeat, 0.3, 0, [&](double t) {
    double hz = 45 + 110 * std::exp(-t / 0.03);
    return osc.Next(hz) * 0.55f * Decay(t, 0.002, 0.1, 0.3);
  });
}

void Snare(Track& track, double beat, float gain, Noise& noise) {
  Osc tone(Wave::Triangle);
  LowPass dull(1200);
  track.Render(beat * kBeat, 0.22, 0.1f, [&](double t) {
    float n = noise.Next();
    float bright = n - dull.Process(n);  // the noise above ~1 kHz
    float s = 0.5f * bright * Decay(t, 0.001, 0.055, 0.22) +
              0.35f * tone.Next(190 - 40 * t) * Decay(t, 0.001, 0.035, 0.22);
    return s * gain;
  });
}

void Hat(Track& track, double beat, float gain, Noise& noise) {
  LowPass body(6000);
  track.Render(beat * kBeat, 0.06, 0.35f, [&](double t) {
    float n = noise.Next();
    return (n - body.Process(n)) * gain * Decay(t, 0.0005, 0.012, 0.06);
  });
}

void Pad(Track& track, double beat, double midi, float pan) {
  Osc a(Wave::Sine), b(Wave::Triangle);
  LowPass soft(1500);
  double hz = NoteHz(midi);
  double length = 4 * kBeat + 0.3;
  track.Render(beat * kBeat, length, pan, [&, hz, length](double t) {
    float s = 0.6f * a.Next(hz) + 0.4f * b.Next(hz * 1.003);
    return soft.Process(s) * 0.07f * Envelope(t, 0.25, 4 * kBeat - 0.1, 0.1, length);
  });
}

void Music(Track& track) {
  Noise noise(0x3A51C);

  // Roots (bass octave) and chord tones per bar.
  const double roots[8] = {36, 43, 45, 41, 36, 43, 41, 43};
  const double chords[8][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65},
                               {60, 64, 67}, {59, 62, 67}, {57, 60, 65}, {59, 62, 67}};
  for (int bar = 0; bar < 8; ++bar) {
    double b0 = bar * 4.0;
    // Bass: eighth notes bouncing between the root and its octave.
    for (int e = 0; e < 8; ++e) {
      double midi = roots[bar] + ((e % 2 == 1) ? 12 : 0) + ((e == 6) ? 7 - 12 : 0);
      Pluck(track, (b0 + e * 0.5) * kBeat, midi, 0.16, 0.03, 0.42f, 0.5, 1400);
    }
    for (int i = 0; i < 3; ++i) Pad(track, b0, chords[bar][i], i == 0 ? -0.3f : i == 1 ? 0 : 0.3f);

    // Drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths; a small fill every fourth bar.
    Kick(track, b0);
    Kick(track, b0 + 2);
    if (bar % 2 == 1) Kick(track, b0 + 2.5);
    Snare(track, b0 + 1, 0.5f, noise);
    Snare(track, b0 + 3, 0.5f, noise);
    if (bar % 4 == 3) {
      Snare(track, b0 + 3.5, 0.3f, noise);
      Snare(track, b0 + 3.75, 0.38f, noise);
    }
    for (int e = 0; e < 8; ++e) Hat(track, b0 + e * 0.5, e % 2 ? 0.16f : 0.1f, noise);
  }

  // Lead: (beat, beats, note). The last note leads back into the first.
  struct Note {
    double beat, beats, midi;
  };
  const Note lead[] = {
      {0, 1, 76},      {1, 0.5, 79},    {1.5, 0.5, 76},  {2, 1, 72},      {3, 1, 74},
      {4, 1, 71},      {5, 0.5, 74},    {5.5, 1.5, 79},  {7, 1, 74},
      {8, 1, 72},      {9, 0.5, 76},    {9.5, 1.5, 81},  {11, 0.5, 79},   {11.5, 0.5, 76},
      {12, 1, 77},     {13, 0.5, 76},   {13.5, 0.5, 72}, {14, 2, 69},
      {16, 0.5, 79},   {16.5, 0.5, 76}, {17, 0.5, 79},   {17.5, 1.5, 84}, {19, 0.5, 83},
      {19.5, 0.5, 79}, {20, 1, 74},     {21, 1, 79},     {22, 1, 83},     {23, 0.5, 81},
      {23.5, 0.5, 79}, {24, 1, 81},     {25, 0.5, 77},   {25.5, 0.5, 81}, {26, 1, 84},
      {27, 1, 81},     {28, 1.5, 79},   {29.5, 0.5, 77}, {30, 1, 74},     {31, 1, 71},
  };
  for (const Note& n : lead) {
    double gate = n.beats * kBeat - 0.06;
    Osc osc(Wave::Pulse, 0.25), wobble(Wave::Sine);
    LowPass soft(3200);
    double hz = NoteHz(n.midi);
    double length = gate + 0.2;
    track.Render(n.beat * kBeat, length, -0.2f, [&, hz, gate, length](double t) {
      double vib = 1 + 0.005 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0) * wobble.Next(5.5);
      return soft.Process(osc.Next(hz * vib)) * 0.22f * Envelope(t, 0.006, gate, 0.04, length);
    });
  }
}

// How each clip is made. Its length is known before it is rendered, so a clip can be registered
// (and timed by the sources that play it) long before its samples are needed: headless runs never
// need them, and a window needs each only when it first loads it.
struct Recipe {
  const char* name;
  double seconds;
  bool loop;
  bool stereo;
  float peak;
  void (*compose)(Track&);
};
constexpr Recipe kRecipes[] = {
    {"fire", 0.14, false, false, 0.55f, Fire},      {"run", 0.36, true, false, 0.7f, Run},
    {"green", 0.7, false, false, 0.6f, Green},      {"upgrade", 0.65, false, false, 0.6f, Upgrade},
    {"win", 1.8, false, false, 0.7f, Win},          {"lose", 1.8, false, false, 0.5f, Lose},
    {"merge", 0.3, false, false, 0.6f, Merge},      {"music", 32 * kBeat, true, true, 0.8f, Music},
};

engine::AudioClipPtr Deferred(const Recipe& r) {
  const int channels = r.stereo ? 2 : 1;
  return engine::AudioClip::CreateDeferred(r.name, FramesIn(r.seconds), channels, kRate, [r] {
    Track track(r.seconds, r.loop);
    r.compose(track);
    track.Normalise(r.peak);
    return r.stereo ? track.Interleaved() : track.Mono();
  });
}

const std::vector<engine::AudioClipPtr>& Clips() {
  static const std::vector<engine::AudioClipPtr> clips = [] {
    std::vector<engine::AudioClipPtr> made;
    for (const Recipe& r : kRecipes) made.push_back(Deferred(r));
    return made;
  }();
  return clips;
}

}  // namespace

void RegisterSounds() {
  for (const auto& clip : Clips()) engine::AudioClips::Register(clip);
}

const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> listed;
    for (const Recipe& r : kRecipes) listed.emplace_back(r.name);
    return listed;
  }();
  return names;
}

}  // namespace content
