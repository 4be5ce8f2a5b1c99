#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {
constexpr float kArriveEpsilon = 1e-4f;

float PlanarDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

// The active agents, and once per frame a snapshot of where they stand, bucketed by grid cell
// (a counting sort over a hash of the cell), so each walker only looks at its 3×3 cells.
struct NavCrowd {
  struct Entry {
    float x, z, radius;
    bool walking;
    int cx, cz;
    ObjectHandle handle;  // identity; ordering splits stacked agents the same way every run
  };

  std::vector<NavMeshAgent*> agents;
  uint64_t version = 0;  // bumped whenever an agent joins or leaves

  // Snapshot.
  const World* world = nullptr;
  long frame = -1;
  uint64_t builtVersion = ~uint64_t{0};
  float cell = 1;
  uint32_t mask = 0;
  std::vector<Entry> scratch;
  std::vector<Entry> entries;          // sorted by bucket
  std::vector<uint32_t> bucketStart;   // mask + 2 offsets into entries

  static NavCrowd& Get() {
    static NavCrowd c;
    return c;
  }

  void Add(NavMeshAgent* a) {
    if (a->crowdIndex_ >= 0) return;
    a->crowdIndex_ = static_cast<long>(agents.size());
    agents.push_back(a);
    ++version;
  }
  void Remove(NavMeshAgent* a) {
    if (a->crowdIndex_ < 0) return;
    const size_t i = static_cast<size_t>(a->crowdIndex_);
    agents[i] = agents.back();
    agents[i]->crowdIndex_ = static_cast<long>(i);
    agents.pop_back();
    a->crowdIndex_ = -1;
    ++version;
  }

  uint32_t Bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & mask;
  }
  int CellOf(float v) const { return static_cast<int>(std::floor(v / cell)); }

  /// Rebuilds the snapshot when the frame or the set of agents changed since the last one.
  void Refresh() {
    const World* w = &World::Current();
    const long f = Time::FrameCount();
    if (w == world && f == frame && version == builtVersion) return;
    world = w;
    frame = f;
    builtVersion = version;

    float maxRadius = 0.01f;
    for (const NavMeshAgent* a : agents) maxRadius = std::max(maxRadius, a->radius);
    cell = 2 * maxRadius;  // any two touching discs lie in neighbouring cells
    uint32_t buckets = 16;
    while (buckets < 2 * agents.size()) buckets *= 2;
    mask = buckets - 1;

    scratch.clear();
    bucketStart.assign(buckets + 1, 0);
    for (const NavMeshAgent* a : agents) {
      if (!a->separation) continue;
      const Vector3 p = a->transform()->Position();
      Entry e{p.x, p.z, a->radius, a->Walking(), CellOf(p.x), CellOf(p.z), a->Handle()};
      scratch.push_back(e);
      ++bucketStart[Bucket(e.cx, e.cz) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) bucketStart[b + 1] += bucketStart[b];
    entries.resize(scratch.size());
    std::vector<uint32_t>& fill = fill_;
    fill.assign(bucketStart.begin(), bucketStart.end() - 1);
    for (const Entry& e : scratch) entries[fill[Bucket(e.cx, e.cz)]++] = e;
  }

  /// The push that resolves `self`'s overlaps with its neighbours.
  Vector3 Push(const NavMeshAgent* self, const Vector3& at, float radius, const Vector3& heading) const {
    Vector3 push{0, 0, 0};
    const int cx = CellOf(at.x), cz = CellOf(at.z);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint32_t b = Bucket(cx + dx, cz + dz);
        for (uint32_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i) {
          const Entry& o = entries[i];
          if (o.handle == self->Handle() || o.cx != cx + dx || o.cz != cz + dz) continue;
          const float ox = at.x - o.x, oz = at.z - o.z;
          const float reach = radius + o.radius;
          const float d2 = ox * ox + oz * oz;
          if (d2 >= reach * reach) continue;
          const float d = std::sqrt(d2);
          Vector3 away;
          if (d > 1e-5f) {
            away = Vector3(ox / d, 0, oz / d);
          } else {
            // Exactly stacked: split sideways to the heading, each agent to its own side.
            away = Vector3(heading.z, 0, -heading.x);
            if (glm::dot(away, away) < 1e-8f) away = Vector3(1, 0, 0);
            if (self->Handle().index < o.handle.index) away = -away;
          }
          push += away * ((reach - d) * (o.walking ? 0.5f : 1.0f));
        }
      }
    return push;
  }

 private:
  std::vector<uint32_t> fill_;
};

size_t NavMeshAgent::ActiveCount() { return NavCrowd::Get().agents.size(); }

bool NavMeshAgent::Walking() const { return hasPath_ && !isStopped && !HasArrived(); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!IsActiveAndEnabled() || IsDestroying()) {
    if (!warnedInactive_)
      Log::Warning("NavMeshAgent on '" + Name() + "': SetDestination on an agent that is disabled or inactive");
    warnedInactive_ = true;
    return false;
  }
  destination_ = NavMesh::ClampToWalkable(target);
  hasPath_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  Halt();
}

void NavMeshAgent::Halt() {
  velocity_ = Vector3(0);
  currentSpeed_ = 0;
}

float NavMeshAgent::RemainingDistance() const {
  return hasPath_ ? PlanarDistance(transform()->Position(), destination_) : 0.0f;
}

bool NavMeshAgent::HasArrived() const {
  return hasPath_ && RemainingDistance() <= stoppingDistance + kArriveEpsilon;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  transform()->SetPosition(NavMesh::ClampToWalkable(position));
  hasPath_ = false;
  Halt();
  return true;
}

void NavMeshAgent::OnEnable() {
  if (!hasPath_) destination_ = transform()->Position();
  NavCrowd::Get().Add(this);
}

void NavMeshAgent::OnDisable() {
  NavCrowd::Get().Remove(this);
  hasPath_ = false;
  Halt();
}

NavMeshAgent::~NavMeshAgent() { NavCrowd::Get().Remove(this); }

void NavMeshAgent::Turn(const Vector3& heading, float dt) {
  Transform* t = transform();
  const Vector3 f = t->Forward();
  const float yaw = std::atan2(f.x, f.z) * math::Rad2Deg;
  const float want = std::atan2(heading.x, heading.z) * math::Rad2Deg;
  const float maxTurn = std::max(0.0f, angularSpeed) * dt;
  const float turn = std::clamp(math::DeltaAngle(yaw, want), -maxTurn, maxTurn);
  t->SetRotation(math::AngleAxis(yaw + turn, Vector3(0, 1, 0)));
}

void NavMeshAgent::Update() {
  const float dt = Time::DeltaTime();
  if (dt <= 0) return;
  if (!hasPath_ || isStopped) {
    Halt();
    return;
  }
  Transform* t = transform();
  const Vector3 start = t->Position();
  const float distance = PlanarDistance(start, destination_);
  const float toStop = distance - std::max(0.0f, stoppingDistance);
  if (toStop <= kArriveEpsilon) {
    Halt();
    return;
  }
  const Vector3 heading = Vector3(destination_.x - start.x, 0, destination_.z - start.z) / distance;

  float target = std::max(0.0f, speed);
  if (autoBraking && acceleration > 0) {
    // The fastest speed from which a step of dt and then braking at `acceleration` still ends
    // at the stopping point: v·dt + v²/2a = toStop. (The continuous sqrt(2a·d) arrives at speed.)
    const float adt = acceleration * dt;
    target = std::min(target, std::sqrt(adt * adt + 2 * acceleration * toStop) - adt);
  }
  const float maxChange = acceleration > 0 ? acceleration * dt : target;
  currentSpeed_ += std::clamp(target - currentSpeed_, -maxChange, maxChange);
  const Vector3 step = heading * std::min(currentSpeed_ * dt, toStop);

  Vector3 next = NavMesh::ClampToWalkable(start + step);
  next.y = start.y;
  t->SetPosition(next);
  velocity_ = (next - start) / dt;
  heading_ = heading;
  if (updateRotation) Turn(heading, dt);
}

void NavMeshAgent::LateUpdate() {
  // Separation runs after every agent has moved, on where they ended up, so that walkers that
  // converge on one point are apart again at the end of each frame.
  const float dt = Time::DeltaTime();
  if (!separation || dt <= 0 || !Walking()) return;
  NavCrowd& crowd = NavCrowd::Get();
  crowd.Refresh();
  Transform* t = transform();
  const Vector3 at = t->Position();
  Vector3 push = crowd.Push(this, at, radius, heading_);
  if (push == Vector3(0)) return;
  // Capped so that agents spawned on top of each other spread out over a few frames instead of
  // popping apart in one.
  const float cap = 2 * std::max(speed, 0.5f) * dt;
  const float len = glm::length(push);
  if (len > cap) push *= cap / len;
  // A walker pushed back against its heading gives way: it loses the speed it was pushed back
  // by, so a crowd pressing on one point does not squeeze its inner ring together.
  const float pushedBack = -glm::dot(push, heading_);
  if (pushedBack > 0) currentSpeed_ = std::max(0.0f, currentSpeed_ - pushedBack / dt);
  Vector3 next = NavMesh::ClampToWalkable(at + push);
  next.y = at.y;
  t->SetPosition(next);
  velocity_ += (next - at) / dt;
}

}  // namespace engine
