// Update cost of running tweens, per tween per frame, for 1,000 / 10,000 / 100,000 tweens of each
// kind, on one workload: endless Restart loops with the default OutQuad ease, durations spread over
// 0.25-2 s, 16 ms frames, every value stored into an array (transform tweens: written to game
// objects). Each kind runs three ways in this binary:
//   Plain   a struct-of-arrays loop that does only this workload: the floor;
//   Tweeny  the same tweens through Tweeny, looped by hand (it has no loops), one callback each;
//   Ours    our tweens: Field writes straight into the array (ToField), Setter goes through a
//           getter and a setter (To); both are tied to an owner object whose liveness is checked
//           every frame, as the game's are.
//
// Counters: per_tween is one frame's update time divided by the tween count; allocs_per_frame
// counts heap allocations during the timed frames (it should read 0). Ours also print
// x_vs_tweeny (Tweeny's time over ours: how many times faster) and x_vs_plain (ours over the
// plain loop), once the Plain and Tweeny runs of the same kind and count have run (they are
// registered first; keep them in the filter).
// The churn benchmark makes, runs and kills tweens with small callbacks every frame, to show that
// making them is allocation-free too once the pools are warm.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tweeny/tweeny.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr int kFrameMs = 16;
constexpr float kFrame = static_cast<float>(kFrameMs) / 1000.0f;

enum class Kind { Float, Vector2, Vector3, Colour, Int, LocalMove, Scale, LocalRotate };

struct KindInfo {
  Kind kind;
  const char* name;
  int lanes;
  bool transform;
};
constexpr KindInfo kKinds[] = {
    {Kind::Float, "Float", 1, false},       {Kind::Vector2, "Vector2", 2, false},
    {Kind::Vector3, "Vector3", 3, false},   {Kind::Colour, "Colour", 4, false},
    {Kind::Int, "Int", 1, false},           {Kind::LocalMove, "LocalMove", 3, true},
    {Kind::Scale, "Scale", 3, true},        {Kind::LocalRotate, "LocalRotate", 3, true},
};

// Per-tween time of the reference runs, by "kind/way/count", for the ratios of ours.
std::map<std::string, double>& Figures() {
  static std::map<std::string, double> figures;
  return figures;
}

/// "kind/way/count": the benchmark's name, and the key of its figure.
std::string Name(const KindInfo& k, const char* way, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s/%s/%d", k.name, way, n);
  return name;
}

int DurationMs(int i) { return 250 + (i * 7919) % 1751; }
/// End value of tween i: lane l of it (the start is zero; scales start at one).
float EndLane(const KindInfo& k, int i, int l) {
  if (k.kind == Kind::LocalRotate) return l == 2 ? static_cast<float>(30 + i % 120) : 0.0f;
  if (k.kind == Kind::Int) return static_cast<float>(10 + i % 90);
  return 1.0f + static_cast<float>((i + 3 * l) % 7);
}
float StartLane(const KindInfo& k) { return k.kind == Kind::Scale ? 1.0f : 0.0f; }
Vector4 EndOf(const KindInfo& k, int i) {
  Vector4 v(0);
  for (int l = 0; l < k.lanes; ++l) v[l] = EndLane(k, i, l);
  return v;
}

/// Where every way stores its values: typed arrays, or game objects.
struct Storage {
  std::vector<float> floats;
  std::vector<Vector2> vector2s;
  std::vector<Vector3> vector3s;
  std::vector<Vector4> colours;
  std::vector<int> ints;
  std::vector<Transform*> objects;

  Storage(const KindInfo& k, int n) {
    const size_t count = static_cast<size_t>(n);
    switch (k.kind) {
      case Kind::Float: floats.assign(count, 0.0f); break;
      case Kind::Vector2: vector2s.assign(count, Vector2(0)); break;
      case Kind::Vector3: vector3s.assign(count, Vector3(0)); break;
      case Kind::Colour: colours.assign(count, Vector4(0)); break;
      case Kind::Int: ints.assign(count, 0); break;
      default:
        objects.reserve(count);
        for (int i = 0; i < n; ++i) objects.push_back(GameObject::Create("moved")->transform());
    }
  }

  void Store(Kind kind, size_t i, const Vector4& v) {
    switch (kind) {
      case Kind::Float: floats[i] = v.x; break;
      case Kind::Vector2: vector2s[i] = Vector2(v); break;
      case Kind::Vector3: vector3s[i] = Vector3(v); break;
      case Kind::Colour: colours[i] = v; break;
      case Kind::Int: ints[i] = static_cast<int>(std::lrint(v.x)); break;
      case Kind::LocalMove: objects[i]->SetLocalPosition(Vector3(v)); break;
      case Kind::Scale: objects[i]->SetLocalScale(Vector3(v)); break;
      case Kind::LocalRotate: objects[i]->SetLocalEulerAngles(Vector3(v)); break;
    }
  }
};

/// Runs `frame` per benchmark iteration; reports the per-tween time, the allocations, and returns
/// the per-tween time in nanoseconds.
template <class Frame>
double Measure(benchmark::State& state, int tweens, Frame&& frame) {
  for (int i = 0; i < 150; ++i) frame();  // warm: every tween has started and looped
  const size_t before = gAllocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double allocations = static_cast<double>(gAllocations.load() - before);
  const double perTween = state.iterations() ? seconds * 1e9 / static_cast<double>(state.iterations()) / tweens : 0;
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(tweens),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * tweens);
  return perTween;
}

void Ratios(benchmark::State& state, const KindInfo& k, int n, double ours) {
  const auto& figures = Figures();
  if (auto it = figures.find(Name(k, "Tweeny", n)); it != figures.end() && ours > 0)
    state.counters["x_vs_tweeny"] = it->second / ours;
  if (auto it = figures.find(Name(k, "Plain", n)); it != figures.end() && it->second > 0)
    state.counters["x_vs_plain"] = ours / it->second;
}

// ---------------------------------------------------------------------------------------------
// Plain: what the workload costs with nothing else to do.

void Plain(benchmark::State& state, KindInfo k, int n) {
  Runtime world;  // the game objects of the transform kinds
  Storage out(k, n);
  const size_t count = static_cast<size_t>(n);
  std::vector<float> position(count, 0.0f), duration(count), inverse(count);
  std::vector<Vector4> from(count, Vector4(StartLane(k))), change(count);
  for (size_t i = 0; i < count; ++i) {
    duration[i] = static_cast<float>(DurationMs(static_cast<int>(i))) / 1000.0f;
    inverse[i] = 1.0f / duration[i];
    change[i] = EndOf(k, static_cast<int>(i)) - from[i];
  }
  auto frame = [&]<Kind K>() {
    for (size_t i = 0; i < count; ++i) {
      float p = position[i] + kFrame;
      if (p >= duration[i]) p -= duration[i];
      position[i] = p;
      const float t = p * inverse[i];
      out.Store(K, i, from[i] + change[i] * (-t * (t - 2.0f)));
    }
  };
  double perTween = 0;
  switch (k.kind) {
#define KELVANA_PLAIN(K) \
  case K: perTween = Measure(state, n, [&] { frame.template operator()<K>(); }); break;
    KELVANA_PLAIN(Kind::Float)
    KELVANA_PLAIN(Kind::Vector2)
    KELVANA_PLAIN(Kind::Vector3)
    KELVANA_PLAIN(Kind::Colour)
    KELVANA_PLAIN(Kind::Int)
    KELVANA_PLAIN(Kind::LocalMove)
    KELVANA_PLAIN(Kind::Scale)
    KELVANA_PLAIN(Kind::LocalRotate)
#undef KELVANA_PLAIN
  }
  Figures()[Name(k, "Plain", n)] = perTween;
  benchmark::DoNotOptimize(out.floats.data());
}

// ---------------------------------------------------------------------------------------------
// Tweeny

/// Steps every tween one frame, starting each again once it has reached its end.
template <class Tween>
void StepAll(std::vector<Tween>& tweens) {
  for (Tween& t : tweens) {
    t.step(static_cast<int32_t>(kFrameMs));
    if (t.progress() >= 1.0f) t.seek(0);
  }
}

template <class Tween, class Make>
double RunTweeny(benchmark::State& state, int n, Make&& make) {
  std::vector<Tween> tweens;
  tweens.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) tweens.push_back(make(i));
  return Measure(state, n, [&] { StepAll(tweens); });
}

void TweenyRun(benchmark::State& state, KindInfo k, int n) {
  Runtime world;
  Storage out(k, n);
  Storage* o = &out;
  const float s = StartLane(k);
  auto ms = [](int i) { return static_cast<uint32_t>(DurationMs(i)); };
  double perTween = 0;
  switch (k.kind) {
    case Kind::Float:
      perTween = RunTweeny<tweeny::tween<float>>(state, n, [&](int i) {
        float* v = &o->floats[static_cast<size_t>(i)];
        return tweeny::from(s).to(EndLane(k, i, 0)).during(ms(i)).via(tweeny::easing::quadraticOut).onStep(
            [v](float x) {
              *v = x;
              return false;
            });
      });
      break;
    case Kind::Int:
      perTween = RunTweeny<tweeny::tween<int>>(state, n, [&](int i) {
        int* v = &o->ints[static_cast<size_t>(i)];
        return tweeny::from(0)
            .to(static_cast<int>(EndLane(k, i, 0)))
            .during(ms(i))
            .via(tweeny::easing::quadraticOut)
            .onStep([v](int x) {
              *v = x;
              return false;
            });
      });
      break;
    case Kind::Vector2:
      perTween = RunTweeny<tweeny::tween<float, float>>(state, n, [&](int i) {
        Vector2* v = &o->vector2s[static_cast<size_t>(i)];
        return tweeny::from(s, s)
            .to(EndLane(k, i, 0), EndLane(k, i, 1))
            .during(ms(i))
            .via(tweeny::easing::quadraticOut)
            .onStep([v](float x, float y) {
              *v = Vector2(x, y);
              return false;
            });
      });
      break;
    case Kind::Colour:
      perTween = RunTweeny<tweeny::tween<float, float, float, float>>(state, n, [&](int i) {
        Vector4* v = &o->colours[static_cast<size_t>(i)];
        return tweeny::from(s, s, s, s)
            .to(EndLane(k, i, 0), EndLane(k, i, 1), EndLane(k, i, 2), EndLane(k, i, 3))
            .during(ms(i))
            .via(tweeny::easing::quadraticOut)
            .onStep([v](float x, float y, float z, float w) {
              *v = Vector4(x, y, z, w);
              return false;
            });
      });
      break;
    default:  // the three-lane kinds
      perTween = RunTweeny<tweeny::tween<float, float, float>>(state, n, [&](int i) {
        const size_t at = static_cast<size_t>(i);
        const Kind kind = k.kind;
        return tweeny::from(s, s, s)
            .to(EndLane(k, i, 0), EndLane(k, i, 1), EndLane(k, i, 2))
            .during(ms(i))
            .via(tweeny::easing::quadraticOut)
            .onStep([o, at, kind](float x, float y, float z) {
              o->Store(kind, at, Vector4(x, y, z, 0));
              return false;
            });
      });
      break;
  }
  Figures()[Name(k, "Tweeny", n)] = perTween;
}

// ---------------------------------------------------------------------------------------------
// Ours

void Ours(benchmark::State& state, KindInfo k, int n, bool field) {
  Runtime world;
  GameObject* owner = GameObject::Create("owner");
  Storage out(k, n);
  if (k.kind == Kind::Scale)
    for (Transform* t : out.objects) t->SetLocalScale(Vector3(1));
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(i);
    const float d = static_cast<float>(DurationMs(i)) / 1000.0f;
    const Vector4 e = EndOf(k, i);
    TweenHandle h;
    switch (k.kind) {
      case Kind::Float: {
        float* v = &out.floats[at];
        h = field ? Tweens::ToField(owner, v, e.x, d)
                  : Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, e.x, d).SetTarget(owner);
        break;
      }
      case Kind::Int: {
        int* v = &out.ints[at];
        h = field ? Tweens::ToField(owner, v, static_cast<int>(e.x), d)
                  : Tweens::To([v] { return *v; }, [v](int x) { *v = x; }, e.x, d).SetTarget(owner);
        break;
      }
      case Kind::Vector2: {
        Vector2* v = &out.vector2s[at];
        h = field ? Tweens::ToField(owner, v, Vector2(e), d)
                  : Tweens::To([v] { return *v; }, [v](const Vector2& x) { *v = x; }, Vector2(e), d)
                        .SetTarget(owner);
        break;
      }
      case Kind::Vector3: {
        Vector3* v = &out.vector3s[at];
        h = field ? Tweens::ToField(owner, v, Vector3(e), d)
                  : Tweens::To([v] { return *v; }, [v](const Vector3& x) { *v = x; }, Vector3(e), d)
                        .SetTarget(owner);
        break;
      }
      case Kind::Colour: {
        Vector4* v = &out.colours[at];
        h = field ? Tweens::ToField(owner, v, e, d)
                  : Tweens::To([v] { return *v; }, [v](const Vector4& x) { *v = x; }, e, d).SetTarget(owner);
        break;
      }
      case Kind::LocalMove: h = Tweens::LocalMove(out.objects[at], Vector3(e), d); break;
      case Kind::Scale: h = Tweens::Scale(out.objects[at], Vector3(e), d); break;
      case Kind::LocalRotate: h = Tweens::LocalRotate(out.objects[at], Vector3(e), d); break;
    }
    h.SetLoops(-1);
  }
  TweenManager& tweens = world.Tweens();
  const double perTween = Measure(state, n, [&] { tweens.Update(kFrame, kFrame); });
  Ratios(state, k, n, perTween);
  benchmark::DoNotOptimize(out.floats.data());
}

// Every frame: 1,000 fades and delayed calls made with small callbacks, a frame, then all killed.
void Churn(benchmark::State& state) {
  constexpr int kPerFrame = 1000;
  Runtime world;
  GameObject* owner = GameObject::Create("owner");
  float alpha = 0;
  int calls = 0;
  TweenManager& tweens = world.Tweens();
  Measure(state, kPerFrame, [&] {
    for (int i = 0; i < kPerFrame / 2; ++i) {
      Tweens::To([&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 1.0f, 0.5f)
          .SetTarget(owner)
          .OnComplete([&calls] { ++calls; });
      Tweens::DelayedCall(0.5f, [&calls] { ++calls; });
    }
    tweens.Update(kFrame, kFrame);
    tweens.KillAll(false);
    tweens.Update(kFrame, kFrame);
  });
  benchmark::DoNotOptimize(calls);
}

}  // namespace

int main(int argc, char** argv) {
  for (const KindInfo& k : kKinds) {
    for (int n : {1000, 10000, 100000}) {
      benchmark::RegisterBenchmark(Name(k, "Plain", n).c_str(), Plain, k, n);
      benchmark::RegisterBenchmark(Name(k, "Tweeny", n).c_str(), TweenyRun, k, n);
      if (k.transform) {
        benchmark::RegisterBenchmark(Name(k, "Ours", n).c_str(), Ours, k, n, false);
      } else {
        benchmark::RegisterBenchmark(Name(k, "OursField", n).c_str(), Ours, k, n, true);
        benchmark::RegisterBenchmark(Name(k, "OursSetter", n).c_str(), Ours, k, n, false);
      }
    }
  }
  benchmark::RegisterBenchmark("Churn", Churn);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
