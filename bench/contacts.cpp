// Bullets against receivers, three ways in one run, on the same positions every step:
//   engine  our physics step (gather, grid, narrow phase, pair bookkeeping, dispatch to a handler
//           that counts on both sides);
//   grid    a bare uniform grid that only lists the overlapping pairs;
//   bullet  the Bullet library's collision world used for triggers (a btDbvtBroadphase, no
//           response, pairs read from the contact manifolds);
// and, at the smallest size, a naive double loop. All of them must list the same pairs every step
// (the run aborts if they do not).
//
// Workload: bullet spheres (radius 0.1) fly forward at 30 m/s along a 10 × 400 m track and come
// back in at the back as new objects; receiver boxes (1 × 2 × 1 m) stand on it, every fourth one
// swaying sideways. Bullets ignore each other (a layer that does not meet itself).
//
// Counters (per step): engine_us, grid_us, bullet_us (naive_us at 200 × 50); engine_vs_grid and
// bullet_vs_engine are the ratios; engine_allocs counts heap allocations inside the engine's step
// (new bullets' first contacts included); pairs is the number of pairs in contact.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr float kTrackLength = 400, kTrackHalfWidth = 5;
constexpr float kBulletRadius = 0.1f, kBulletSpeed = 30;
const Vector3 kBoxHalf{0.5f, 1.0f, 0.5f};
constexpr float kContactOffset = 0.01f;
constexpr int kBulletLayer = 8, kReceiverLayer = 9;

uint64_t PairId(uint32_t receiver, uint32_t bullet) { return (uint64_t{receiver} << 32) | bullet; }

// Deterministic positions, shared by every method.
struct Workload {
  std::vector<Vector3> bullets, boxes, boxBase;
  std::vector<uint32_t> respawned;  // bullets that wrapped round this step
  uint64_t seed = 12345;
  int step = 0;

  float Uniform(float lo, float hi) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<float>(seed >> 40) / static_cast<float>(1 << 24);
  }
  Workload(int bulletCount, int boxCount) {
    for (int i = 0; i < boxCount; ++i)
      boxBase.push_back({Uniform(-4.5f, 4.5f), 1.0f, Uniform(0, kTrackLength)});
    boxes = boxBase;
    for (int i = 0; i < bulletCount; ++i)
      bullets.push_back({Uniform(-kTrackHalfWidth, kTrackHalfWidth), Uniform(0.2f, 1.8f), Uniform(0, kTrackLength)});
    respawned.reserve(bullets.size());
  }
  void Advance() {
    ++step;
    respawned.clear();
    for (uint32_t i = 0; i < bullets.size(); ++i) {
      bullets[i].z += kBulletSpeed * kStep;
      if (bullets[i].z > kTrackLength) {
        bullets[i].z -= kTrackLength;
        respawned.push_back(i);
      }
    }
    for (size_t j = 0; j < boxes.size(); j += 4)
      boxes[j].x = boxBase[j].x + std::sin(static_cast<float>(step) * 0.05f + static_cast<float>(j));
  }
};

// Exact separation of a bullet from a box (double precision), for judging pairs on the boundary.
double Separation(const Vector3& b, const Vector3& box) {
  double d2 = 0;
  for (int a = 0; a < 3; ++a) {
    const double out = std::max(0.0, std::fabs(double{b[a]} - box[a]) - kBoxHalf[a]);
    d2 += out * out;
  }
  return std::sqrt(d2) - kBulletRadius;
}

bool InContact(const Vector3& b, const Vector3& box) {
  float d2 = 0;
  for (int a = 0; a < 3; ++a) {
    const float out = std::max(0.0f, std::fabs(b[a] - box[a]) - kBoxHalf[a]);
    d2 += out * out;
  }
  const float reach = kBulletRadius + kContactOffset;
  return d2 < reach * reach;
}

// ---- The bare grid: receivers (grown by the reach) entered into 1 m cells by a counting sort
// ---- on a hash; each bullet looks in the one cell of its centre.
class BareGrid {
 public:
  void Find(const Workload& w, std::vector<uint64_t>& out) {
    out.clear();
    const float reach = kBulletRadius + kContactOffset;
    entries_.clear();
    for (uint32_t j = 0; j < w.boxes.size(); ++j) {
      const Vector3 lo = w.boxes[j] - kBoxHalf - Vector3(reach), hi = w.boxes[j] + kBoxHalf + Vector3(reach);
      for (int x = Cell(lo.x); x <= Cell(hi.x); ++x)
        for (int y = Cell(lo.y); y <= Cell(hi.y); ++y)
          for (int z = Cell(lo.z); z <= Cell(hi.z); ++z) entries_.push_back({x, y, z, j});
    }
    size_t buckets = 16;
    while (buckets < entries_.size() * 2) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    starts_.assign(buckets + 1, 0);
    for (const Entry& e : entries_) ++starts_[Hash(e.x, e.y, e.z) + 1];
    for (size_t b = 1; b <= buckets; ++b) starts_[b] += starts_[b - 1];
    sorted_.resize(entries_.size());
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (const Entry& e : entries_) sorted_[fill_[Hash(e.x, e.y, e.z)]++] = e;
    for (uint32_t i = 0; i < w.bullets.size(); ++i) {
      const Vector3& p = w.bullets[i];
      const int x = Cell(p.x), y = Cell(p.y), z = Cell(p.z);
      const uint32_t h = Hash(x, y, z);
      for (uint32_t k = starts_[h]; k < starts_[h + 1]; ++k) {
        const Entry& e = sorted_[k];
        if (e.x == x && e.y == y && e.z == z && InContact(p, w.boxes[e.box])) out.push_back(PairId(e.box, i));
      }
    }
  }

 private:
  struct Entry {
    int x, y, z;
    uint32_t box;
  };
  static int Cell(float v) { return static_cast<int>(std::floor(v)); }
  uint32_t Hash(int x, int y, int z) const {
    return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(z) * 83492791u) &
           mask_;
  }
  std::vector<Entry> entries_, sorted_;
  std::vector<uint32_t> starts_, fill_;
  uint32_t mask_ = 0;
};

// ---- The engine.
std::vector<uint64_t>* gEnginePairs = nullptr;
std::vector<uint32_t>* gBulletOfSerial = nullptr;
long gMessages = 0;

struct ReceiverHandler : Behaviour {
  uint32_t index = 0;
  void Hit(Collider* other) {
    ++gMessages;
    gEnginePairs->push_back(PairId(index, (*gBulletOfSerial)[other->Serial()]));
  }
  void OnTriggerEnter(Collider* other) override { Hit(other); }
  void OnTriggerStay(Collider* other) override { Hit(other); }
};
struct BulletHandler : Behaviour {
  void OnTriggerEnter(Collider*) override { ++gMessages; }
  void OnTriggerStay(Collider*) override { ++gMessages; }
};

class EngineScene {
 public:
  explicit EngineScene(const Workload& w) {
    Physics::IgnoreLayerCollision(kBulletLayer, kBulletLayer);
    for (uint32_t j = 0; j < w.boxes.size(); ++j) {
      GameObject* go = GameObject::Create("receiver");
      go->SetLayer(kReceiverLayer);
      go->transform()->SetPosition(w.boxes[j]);
      go->AddComponent<BoxCollider>()->size = kBoxHalf * 2.0f;
      go->AddComponent<ReceiverHandler>()->index = j;
      receivers_.push_back(go->transform());
    }
    for (uint32_t i = 0; i < w.bullets.size(); ++i) bullets_.push_back(MakeBullet(i, w.bullets[i]));
    pairs_.reserve(w.bullets.size() * 4);
    gEnginePairs = &pairs_;
    gBulletOfSerial = &bulletOfSerial_;
  }
  /// Game code's moves, outside the timed step: new objects for the bullets that came round.
  void Move(const Workload& w) {
    for (uint32_t i : w.respawned) {
      GameObject::DestroyImmediate(bullets_[i]->gameObject());
      bullets_[i] = MakeBullet(i, w.bullets[i]);
    }
    for (uint32_t i = 0; i < w.bullets.size(); ++i) bullets_[i]->SetPosition(w.bullets[i]);
    for (size_t j = 0; j < w.boxes.size(); j += 4) receivers_[j]->SetPosition(w.boxes[j]);
  }
  void Step() {
    pairs_.clear();
    Physics::Simulate(kStep);
  }
  std::vector<uint64_t>& Pairs() { return pairs_; }

 private:
  Transform* MakeBullet(uint32_t index, const Vector3& at) {
    GameObject* go = GameObject::Create("bullet");
    go->SetLayer(kBulletLayer);
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = kBulletRadius;
    c->isTrigger = true;
    go->AddComponent<Rigidbody>()->isKinematic = true;
    go->AddComponent<BulletHandler>();
    if (bulletOfSerial_.size() <= c->Serial()) bulletOfSerial_.resize(c->Serial() * 2 + 16);
    bulletOfSerial_[c->Serial()] = index;
    return go->transform();
  }
  Runtime world_;
  std::vector<Transform*> bullets_, receivers_;
  std::vector<uint32_t> bulletOfSerial_;
  std::vector<uint64_t> pairs_;
};

// ---- Bullet's collision world, as a game uses it for triggers.
class BulletScene {
 public:
  explicit BulletScene(const Workload& w)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_), sphere_(kBulletRadius),
        box_(btVector3(kBoxHalf.x, kBoxHalf.y, kBoxHalf.z)) {
    box_.setMargin(0);
    // A fixed breaking threshold (0.02) above the contact offset; the default one scales with
    // the shape and is far smaller for a 0.1 sphere.
    dispatcher_.setDispatcherFlags(0);
    auto add = [this](btCollisionShape* shape, const Vector3& at, int index, int group, int mask) {
      auto& o = objects_.emplace_back(std::make_unique<btCollisionObject>());
      o->setCollisionShape(shape);
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      o->setUserIndex(index);
      world_.addCollisionObject(o.get(), group, mask);
    };
    for (uint32_t j = 0; j < w.boxes.size(); ++j) add(&box_, w.boxes[j], -1 - static_cast<int>(j), 2, 1);
    for (uint32_t i = 0; i < w.bullets.size(); ++i) add(&sphere_, w.bullets[i], static_cast<int>(i), 1, 2);
    boxCount_ = w.boxes.size();
  }
  ~BulletScene() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }
  void Move(const Workload& w) {
    for (size_t j = 0; j < w.boxes.size(); j += 4) Place(j, w.boxes[j]);
    for (size_t i = 0; i < w.bullets.size(); ++i) Place(boxCount_ + i, w.bullets[i]);
    // Fresh manifolds, so that every point read is this step's.
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) dispatcher_.getManifoldByIndexInternal(m)->clearManifold();
  }
  void Find(std::vector<uint64_t>& out) {
    out.clear();
    world_.performDiscreteCollisionDetection();
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold* pm = dispatcher_.getManifoldByIndexInternal(m);
      bool touching = false;
      for (int k = 0; k < pm->getNumContacts(); ++k) touching |= pm->getContactPoint(k).getDistance() <= kContactOffset;
      if (!touching) continue;
      int a = pm->getBody0()->getUserIndex(), b = pm->getBody1()->getUserIndex();
      if (a >= 0) std::swap(a, b);
      out.push_back(PairId(static_cast<uint32_t>(-1 - a), static_cast<uint32_t>(b)));
    }
  }

 private:
  void Place(size_t k, const Vector3& at) { objects_[k]->getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z)); }
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btSphereShape sphere_;
  btBoxShape box_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  size_t boxCount_ = 0;
};

void Naive(const Workload& w, std::vector<uint64_t>& out) {
  out.clear();
  for (uint32_t i = 0; i < w.bullets.size(); ++i)
    for (uint32_t j = 0; j < w.boxes.size(); ++j)
      if (InContact(w.bullets[i], w.boxes[j])) out.push_back(PairId(j, i));
}

// Lists must match, but for pairs whose exact separation lies on the contact offset (float
// rounding may put them either side).
void Agree(const char* what, std::vector<uint64_t>& reference, std::vector<uint64_t>& other, const Workload& w) {
  std::sort(reference.begin(), reference.end());
  std::sort(other.begin(), other.end());
  if (reference == other) return;
  std::vector<uint64_t> diff;
  std::set_symmetric_difference(reference.begin(), reference.end(), other.begin(), other.end(), std::back_inserter(diff));
  for (uint64_t id : diff) {
    const double s = Separation(w.bullets[id & 0xFFFFFFFFu], w.boxes[id >> 32]);
    if (std::fabs(s - kContactOffset) > 1e-4) {
      std::fprintf(stderr, "contacts: %s disagrees with the bare grid at step %d on receiver %u, bullet %u (separation %g)\n",
                   what, w.step, static_cast<unsigned>(id >> 32), static_cast<unsigned>(id & 0xFFFFFFFFu), s);
      std::abort();
    }
  }
}

double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

void BM_Contacts(benchmark::State& state) {
  const int bulletCount = static_cast<int>(state.range(0)), boxCount = static_cast<int>(state.range(1));
  const bool naive = bulletCount * boxCount <= 200 * 50;
  Workload w(bulletCount, boxCount);
  EngineScene engine(w);
  BulletScene bullet(w);
  BareGrid grid;
  std::vector<uint64_t> gridPairs, bulletPairs, naivePairs;
  auto once = [&](double* times, size_t* allocations) {
    w.Advance();
    engine.Move(w);
    bullet.Move(w);
    const size_t before = tAllocations;
    auto t0 = Clock::now();
    engine.Step();
    auto t1 = Clock::now();
    if (allocations) *allocations += tAllocations - before;
    grid.Find(w, gridPairs);
    auto t2 = Clock::now();
    bullet.Find(bulletPairs);
    auto t3 = Clock::now();
    if (naive) Naive(w, naivePairs);
    auto t4 = Clock::now();
    if (times) {
      times[0] += Micros(t0, t1);
      times[1] += Micros(t1, t2);
      times[2] += Micros(t2, t3);
      times[3] += Micros(t3, t4);
    }
    Agree("the engine", gridPairs, engine.Pairs(), w);
    Agree("Bullet", gridPairs, bulletPairs, w);
    if (naive) Agree("the double loop", gridPairs, naivePairs, w);
    return gridPairs.size();
  };
  for (int i = 0; i < 40; ++i) once(nullptr, nullptr);  // warm: buffers at their working size
  double times[4] = {};
  size_t allocations = 0, pairs = 0;
  for (auto _ : state) {
    const double engineBefore = times[0];
    pairs += once(times, &allocations);
    state.SetIterationTime((times[0] - engineBefore) * 1e-6);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_us"] = times[0] / n;
  state.counters["grid_us"] = times[1] / n;
  state.counters["bullet_us"] = times[2] / n;
  if (naive) state.counters["naive_us"] = times[3] / n;
  state.counters["engine_vs_grid"] = times[0] / times[1];
  state.counters["bullet_vs_engine"] = times[2] / times[0];
  state.counters["engine_allocs"] = static_cast<double>(allocations) / n;
  state.counters["pairs"] = static_cast<double>(pairs) / n;
}
BENCHMARK(BM_Contacts)->Args({20000, 2000})->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Contacts)->Args({2000, 200})->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Contacts)->Args({200, 50})->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
