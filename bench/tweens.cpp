// Update cost of running tweens, per tween per frame, for 1,000 / 10,000 / 100,000 tweens of each
// kind, on one workload: endless Restart loops with the default OutQuad ease, durations spread over
// 0.25-2 s, 16 ms frames, every value stored into an array (transform tweens: written to game
// objects). Each kind runs these ways, side by side in one benchmark:
//   Plain   a struct-of-arrays loop that does only this workload: the floor;
//   Tweeny  the same tweens through Tweeny, looped by hand (it has no loops), one callback each;
//   Field   our tweens writing straight into the array (ToField);
//   Setter  our tweens through a getter and a setter (To); transform kinds have only "Ours".
// Ours are tied to an owner object whose liveness is checked every frame, as the game's are.
//
// The machine this runs on is shared and loaded, so the ways are interleaved: each benchmark
// iteration is one round that times a short burst of frames of every way, starting with a
// different way each round, and the counters are the medians over the rounds. Ratios between
// ways of one benchmark are what to compare; absolute times drift with the load.
//
// Counters (nanoseconds per tween per frame): Plain, Tweeny, Field/Setter/Ours; x_<way> is
// Tweeny's time over ours (how many times faster), <way>_vs_plain ours over the floor;
// allocs_per_frame counts heap allocations during our timed frames (it should read 0).
// The churn benchmark makes, runs and kills tweens with small callbacks every frame, to show that
// making them is allocation-free too once the pools are warm.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>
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

/// One way of running a workload: made ready in its constructor, one frame per Frame().
class Way {
 public:
  explicit Way(const char* name) : name_(name) {}
  virtual ~Way() = default;
  virtual void Frame() = 0;
  const char* Name() const { return name_; }
  /// Ours count their allocations.
  virtual bool Counted() const { return false; }

 private:
  const char* name_;
};

// ---------------------------------------------------------------------------------------------
// Plain: what the workload costs with nothing else to do.

template <Kind K>
class PlainWay final : public Way {
 public:
  PlainWay(const KindInfo& k, int n)
      : Way("Plain"),
        out_(k, n),
        position_(static_cast<size_t>(n), 0.0f),
        duration_(static_cast<size_t>(n)),
        inverse_(static_cast<size_t>(n)),
        from_(static_cast<size_t>(n), Vector4(StartLane(k))),
        change_(static_cast<size_t>(n)) {
    for (size_t i = 0; i < duration_.size(); ++i) {
      duration_[i] = static_cast<float>(DurationMs(static_cast<int>(i))) / 1000.0f;
      inverse_[i] = 1.0f / duration_[i];
      change_[i] = EndOf(k, static_cast<int>(i)) - from_[i];
    }
  }
  void Frame() override {
    for (size_t i = 0; i < position_.size(); ++i) {
      float p = position_[i] + kFrame;
      if (p >= duration_[i]) p -= duration_[i];
      position_[i] = p;
      const float t = p * inverse_[i];
      out_.Store(K, i, from_[i] + change_[i] * (-t * (t - 2.0f)));
    }
    benchmark::DoNotOptimize(out_.floats.data());
  }

 private:
  Storage out_;
  std::vector<float> position_, duration_, inverse_;
  std::vector<Vector4> from_, change_;
};

std::unique_ptr<Way> MakePlain(const KindInfo& k, int n) {
  switch (k.kind) {
#define KELVANA_PLAIN(K) \
  case K: return std::make_unique<PlainWay<K>>(k, n);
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
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tweeny

template <class Tween>
class TweenyWay final : public Way {
 public:
  template <class Make>
  TweenyWay(const KindInfo& k, int n, Make&& make) : Way("Tweeny"), out_(k, n) {
    tweens_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) tweens_.push_back(make(&out_, i));
  }
  /// Steps every tween one frame, starting each again once it has reached its end.
  void Frame() override {
    for (Tween& t : tweens_) {
      t.step(static_cast<int32_t>(kFrameMs));
      if (t.progress() >= 1.0f) t.seek(0);
    }
  }

 private:
  Storage out_;
  std::vector<Tween> tweens_;
};

std::unique_ptr<Way> MakeTweeny(const KindInfo& k, int n) {
  const float s = StartLane(k);
  auto ms = [](int i) { return static_cast<uint32_t>(DurationMs(i)); };
  switch (k.kind) {
    case Kind::Float:
      return std::make_unique<TweenyWay<tweeny::tween<float>>>(k, n, [&](Storage* o, int i) {
        float* v = &o->floats[static_cast<size_t>(i)];
        return tweeny::from(s).to(EndLane(k, i, 0)).during(ms(i)).via(tweeny::easing::quadraticOut).onStep(
            [v](float x) {
              *v = x;
              return false;
            });
      });
    case Kind::Int:
      return std::make_unique<TweenyWay<tweeny::tween<int>>>(k, n, [&](Storage* o, int i) {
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
    case Kind::Vector2:
      return std::make_unique<TweenyWay<tweeny::tween<float, float>>>(k, n, [&](Storage* o, int i) {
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
    case Kind::Colour:
      return std::make_unique<TweenyWay<tweeny::tween<float, float, float, float>>>(k, n, [&](Storage* o, int i) {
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
    default:  // the three-lane kinds
      return std::make_unique<TweenyWay<tweeny::tween<float, float, float>>>(k, n, [&](Storage* o, int i) {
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
  }
}

// ---------------------------------------------------------------------------------------------
// Ours: each way has a manager of its own, so that one way's frame updates only its tweens.

class OursWay final : public Way {
 public:
  OursWay(const char* name, const KindInfo& k, int n, bool field) : Way(name), out_(k, n) {
    owner_ = GameObject::Create("owner");
    if (k.kind == Kind::Scale)
      for (Transform* t : out_.objects) t->SetLocalScale(Vector3(1));
    for (int i = 0; i < n; ++i) Make(k, i, field).SetLoops(-1);
  }
  void Frame() override {
    tweens_.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(out_.floats.data());
  }
  bool Counted() const override { return true; }

 private:
  TweenHandle Make(const KindInfo& k, int i, bool field) {
    const size_t at = static_cast<size_t>(i);
    const float d = static_cast<float>(DurationMs(i)) / 1000.0f;
    const Vector4 e = EndOf(k, i);
    GameObject* owner = owner_;
    switch (k.kind) {
      case Kind::Float: {
        float* v = &out_.floats[at];
        return field ? Tweens::ToField(owner, v, e.x, d)
                     : Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, e.x, d).SetTarget(owner);
      }
      case Kind::Int: {
        int* v = &out_.ints[at];
        return field ? Tweens::ToField(owner, v, static_cast<int>(e.x), d)
                     : Tweens::To([v] { return *v; }, [v](int x) { *v = x; }, e.x, d).SetTarget(owner);
      }
      case Kind::Vector2: {
        Vector2* v = &out_.vector2s[at];
        return field ? Tweens::ToField(owner, v, Vector2(e), d)
                     : Tweens::To([v] { return *v; }, [v](const Vector2& x) { *v = x; }, Vector2(e), d)
                           .SetTarget(owner);
      }
      case Kind::Vector3: {
        Vector3* v = &out_.vector3s[at];
        return field ? Tweens::ToField(owner, v, Vector3(e), d)
                     : Tweens::To([v] { return *v; }, [v](const Vector3& x) { *v = x; }, Vector3(e), d)
                           .SetTarget(owner);
      }
      case Kind::Colour: {
        Vector4* v = &out_.colours[at];
        return field ? Tweens::ToField(owner, v, e, d)
                     : Tweens::To([v] { return *v; }, [v](const Vector4& x) { *v = x; }, e, d).SetTarget(owner);
      }
      case Kind::LocalMove: return Tweens::LocalMove(out_.objects[at], Vector3(e), d);
      case Kind::Scale: return Tweens::Scale(out_.objects[at], Vector3(e), d);
      case Kind::LocalRotate: return Tweens::LocalRotate(out_.objects[at], Vector3(e), d);
    }
    return {};
  }

  TweenManager tweens_;  // made first: the facade hands it the tweens made below
  Storage out_;
  GameObject* owner_ = nullptr;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

/// Every way of kind `k` with `n` tweens, interleaved round by round.
void Compare(benchmark::State& state, KindInfo k, int n) {
  Runtime world;  // the game objects, and their liveness
  std::vector<std::unique_ptr<Way>> ways;
  ways.push_back(MakePlain(k, n));
  ways.push_back(MakeTweeny(k, n));
  if (k.transform) {
    ways.push_back(std::make_unique<OursWay>("Ours", k, n, false));
  } else {
    ways.push_back(std::make_unique<OursWay>("Field", k, n, true));
    ways.push_back(std::make_unique<OursWay>("Setter", k, n, false));
  }
  for (auto& way : ways)
    for (int f = 0; f < 150; ++f) way->Frame();  // warm: every tween has started and looped
  // A burst of about 100,000 tween updates: long enough for the clock, short enough to
  // interleave.
  const int frames = std::max(1, 100000 / n);
  std::vector<std::vector<double>> samples(ways.size());
  size_t allocations = 0, countedFrames = 0;
  size_t round = 0;
  for (auto _ : state) {
    for (size_t w = 0; w < ways.size(); ++w) {
      const size_t at = (round + w) % ways.size();
      Way& way = *ways[at];
      const size_t before = gAllocations.load();
      const auto start = std::chrono::steady_clock::now();
      for (int f = 0; f < frames; ++f) way.Frame();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (way.Counted()) {
        allocations += gAllocations.load() - before;
        countedFrames += static_cast<size_t>(frames);
      }
      samples[at].push_back(seconds * 1e9 / frames / n);
    }
    ++round;
  }
  std::vector<double> medians;
  for (const auto& s : samples) medians.push_back(Median(s));
  const double plain = medians[0], tweeny = medians[1];
  for (size_t w = 0; w < ways.size(); ++w) {
    const std::string name = ways[w]->Name();
    state.counters[name] = medians[w];
    if (w >= 2 && medians[w] > 0) {
      state.counters["x_" + name] = tweeny / medians[w];
      if (plain > 0) state.counters[name + "_vs_plain"] = medians[w] / plain;
    }
  }
  state.counters["allocs_per_frame"] =
      countedFrames ? static_cast<double>(allocations) / static_cast<double>(countedFrames) : 0.0;
  // Ours last, in reverse: each manager unlinks itself from the facade's chain.
  while (!ways.empty()) ways.pop_back();
}

/// Runs `frame` per benchmark iteration; reports the per-tween time and the allocations.
template <class Frame>
void MeasureChurn(benchmark::State& state, int tweens, Frame&& frame) {
  for (int i = 0; i < 150; ++i) frame();  // warm the pools
  const size_t before = gAllocations.load();
  for (auto _ : state) frame();
  const double allocations = static_cast<double>(gAllocations.load() - before);
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(tweens),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * tweens);
}

// Every frame: 1,000 fades and delayed calls made with small callbacks, a frame, then all killed.
void Churn(benchmark::State& state) {
  constexpr int kPerFrame = 1000;
  Runtime world;
  GameObject* owner = GameObject::Create("owner");
  float alpha = 0;
  int calls = 0;
  TweenManager& tweens = world.Tweens();
  MeasureChurn(state, kPerFrame, [&] {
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
      char name[64];
      std::snprintf(name, sizeof name, "%s/%d", k.name, n);
      // Rounds, not time: every way gets the same number of samples.
      benchmark::RegisterBenchmark(name, Compare, k, n)->Iterations(41)->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("Churn", Churn);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
