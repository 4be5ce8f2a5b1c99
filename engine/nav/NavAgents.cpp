#include "engine/nav/NavAgents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
namespace {
bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

void NavAgents::Update(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // Moving calls no game code, so the list cannot change under the loops.
  for (NavMeshAgent* a : agents_) a->Move(dt);
  // Separation runs after every agent has moved, on where they ended up, so that walkers that
  // converge on one point are apart again at the end of each frame.
  bool anyWalking = false;
  for (const NavMeshAgent* a : agents_) anyWalking = anyWalking || (a->separation && a->Walking());
  if (!anyWalking) return;
  BuildSnapshot();
  for (NavMeshAgent* a : agents_)
    if (a->separation && a->Walking()) a->Separate(dt);
}

void NavAgents::Add(NavMeshAgent* a) {
  if (a->crowdIndex_ >= 0) return;
  a->crowdIndex_ = static_cast<long>(agents_.size());
  a->crowd_ = this;
  agents_.push_back(a);
}

void NavAgents::Remove(NavMeshAgent* a) {
  if (a->crowdIndex_ < 0) return;
  const size_t i = static_cast<size_t>(a->crowdIndex_);
  agents_[i] = agents_.back();
  agents_[i]->crowdIndex_ = static_cast<long>(i);
  agents_.pop_back();
  a->crowdIndex_ = -1;
  a->crowd_ = nullptr;
}

void NavAgents::AddSurface(NavMeshSurface* s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), s) == surfaces_.end()) surfaces_.push_back(s);
}

void NavAgents::RemoveSurface(NavMeshSurface* s) { std::erase(surfaces_, s); }

uint32_t NavAgents::Bucket(int cx, int cz) const {
  const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
  return h & mask_;
}

int NavAgents::CellOf(float v) const {
  // Converting a NaN or a float beyond the int range is undefined; such agents never get here
  // (BuildSnapshot skips them), and the clamp also keeps cx ± 1 from overflowing.
  const float c = std::floor(v / cell_);
  if (!std::isfinite(c)) return 0;
  return static_cast<int>(std::clamp(c, -1.0e9f, 1.0e9f));
}

void NavAgents::BuildSnapshot() {
  float maxRadius = 0.01f;
  for (const NavMeshAgent* a : agents_)
    if (std::isfinite(a->radius)) maxRadius = std::max(maxRadius, a->radius);
  cell_ = 2 * maxRadius;  // any two touching discs lie in neighbouring cells
  uint32_t buckets = 16;
  while (buckets < 2 * agents_.size()) buckets *= 2;
  mask_ = buckets - 1;

  scratch_.clear();
  bucketStart_.assign(buckets + 1, 0);
  for (const NavMeshAgent* a : agents_) {
    if (!a->separation || !std::isfinite(a->radius)) continue;
    const Vector3 p = a->transform()->Position();
    if (!Finite(p)) continue;  // an agent lost to bad data pushes nobody
    Entry e{p.x, p.z, a->radius, a->Walking(), CellOf(p.x), CellOf(p.z), a->Handle()};
    scratch_.push_back(e);
    ++bucketStart_[Bucket(e.cx, e.cz) + 1];
  }
  for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  entries_.resize(scratch_.size());
  fill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (const Entry& e : scratch_) entries_[fill_[Bucket(e.cx, e.cz)]++] = e;
}

Vector3 NavAgents::Push(const NavMeshAgent* self, const Vector3& at, float radius, const Vector3& heading) const {
  Vector3 push{0, 0, 0};
  if (!Finite(at) || !std::isfinite(radius)) return push;
  const int cx = CellOf(at.x), cz = CellOf(at.z);
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) {
      const uint32_t b = Bucket(cx + dx, cz + dz);
      for (uint32_t i = bucketStart_[b]; i < bucketStart_[b + 1]; ++i) {
        const Entry& o = entries_[i];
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

}  // namespace engine
