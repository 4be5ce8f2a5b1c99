#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgents.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {
constexpr float kArriveEpsilon = 1e-4f;

bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

/// A length for a log line: "1", "0.75", not "1.000000".
std::string Short(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

float PlanarDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

size_t NavMeshAgent::ActiveCount() { return NavAgents::Current().ActiveCount(); }

bool NavMeshAgent::Walking() const { return hasPath_ && !isStopped && !HasArrived(); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!IsActiveAndEnabled() || IsDestroying()) {
    if (!warnedInactive_)
      Log::Warning("NavMeshAgent on '" + Name() + "': SetDestination on an agent that is disabled or inactive");
    warnedInactive_ = true;
    return false;
  }
  if (!Finite(target)) {
    if (!warnedBadTarget_)
      Log::Warning("NavMeshAgent on '" + Name() + "': SetDestination to a point that is not a number; ignored");
    warnedBadTarget_ = true;
    return false;
  }
  if (placement_ == Placement::Pending) Place();
  if (placement_ == Placement::Off) {
    if (!warnedOff_)
      Log::Warning("NavMeshAgent on '" + Name() + "': SetDestination on an agent enabled farther than " + Short(placementRadius) +
                   " from the walkable ground; it stays where it is");
    warnedOff_ = true;
    return false;
  }
  const Vector3 from = transform()->Position();
  partial_ = false;
  if (const NavMeshSurface* ground = NavMesh::SurfaceNear(from)) {
    partial_ = ground->FindPath(from, target, search_, scratch_, corners_) == NavPathfinder::Result::Partial;
  } else {
    corners_.clear();
    corners_.push_back(target);
  }
  if (corners_.empty()) corners_.push_back(from);
  next_ = 0;
  destination_ = corners_.back();
  destination_.y = target.y;
  hasPath_ = true;
  return true;
}

std::span<const Vector3> NavMeshAgent::Corners() const {
  if (!hasPath_ || next_ >= corners_.size()) return {};
  return {corners_.data() + next_, corners_.size() - next_};
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  corners_.clear();
  next_ = 0;
  Halt();
}

void NavMeshAgent::Halt() {
  velocity_ = Vector3(0);
  currentSpeed_ = 0;
}

float NavMeshAgent::RemainingDistance() const {
  if (!hasPath_ || next_ >= corners_.size()) return 0.0f;
  float d = PlanarDistance(transform()->Position(), corners_[next_]);
  for (size_t i = next_ + 1; i < corners_.size(); ++i) d += PlanarDistance(corners_[i - 1], corners_[i]);
  return d;
}

bool NavMeshAgent::HasArrived() const {
  return hasPath_ && RemainingDistance() <= stoppingDistance + kArriveEpsilon;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (!Finite(position)) {
    Log::Warning("NavMeshAgent on '" + Name() + "': Warp to a point that is not a number; ignored");
    return false;
  }
  transform()->SetPosition(NavMesh::ClampToWalkable(position));
  ResetPath();
  if (IsActiveAndEnabled()) placement_ = NavMesh::SurfaceNear(position) ? Placement::On : Placement::Pending;
  return true;
}

void NavMeshAgent::Place() {
  if (!NavMesh::SurfaceNear(transform()->Position())) {
    placement_ = Placement::Pending;  // no ground anywhere yet: unbounded until some appears
    return;
  }
  const Vector3 at = transform()->Position();
  Vector3 on;
  if (NavMesh::SamplePosition(at, std::max(0.0f, placementRadius), on)) {
    placement_ = Placement::On;
    if (on != at) transform()->SetPosition({on.x, at.y, on.z});
    return;
  }
  // No warning yet: a unit is often built off the ground and disabled before it walks; the
  // first destination it is given says why it does not move.
  placement_ = Placement::Off;
  hasPath_ = false;
}

void NavMeshAgent::OnEnable() {
  if (!hasPath_) destination_ = transform()->Position();
  NavAgents::Current().Add(this);
  Place();
}

void NavMeshAgent::OnDisable() {
  if (crowd_) crowd_->Remove(this);
  ResetPath();
  placement_ = Placement::Pending;
  warnedOff_ = false;
}

NavMeshAgent::~NavMeshAgent() {
  if (crowd_) crowd_->Remove(this);
}

void NavMeshAgent::Turn(const Vector3& heading, float dt) {
  Transform* t = transform();
  const Vector3 f = t->Forward();
  const float yaw = std::atan2(f.x, f.z) * math::Rad2Deg;
  const float want = std::atan2(heading.x, heading.z) * math::Rad2Deg;
  const float maxTurn = std::max(0.0f, angularSpeed) * dt;
  const float turn = std::clamp(math::DeltaAngle(yaw, want), -maxTurn, maxTurn);
  t->SetRotation(math::AngleAxis(yaw + turn, Vector3(0, 1, 0)));
}

void NavMeshAgent::Move(float dt) {
  if (placement_ == Placement::Pending && NavMesh::SurfaceNear(transform()->Position())) Place();
  if (!hasPath_ || isStopped || placement_ == Placement::Off || next_ >= corners_.size()) {
    Halt();
    return;
  }
  Transform* t = transform();
  const Vector3 start = t->Position();
  const float toStop = RemainingDistance() - std::max(0.0f, stoppingDistance);
  if (toStop <= kArriveEpsilon) {
    Halt();
    return;
  }

  float target = std::max(0.0f, speed);
  if (autoBraking && acceleration > 0) {
    // The fastest speed from which a step of dt and then braking at `acceleration` still ends
    // at the stopping point: v·dt + v²/2a = toStop. (The continuous sqrt(2a·d) arrives at speed.)
    const float adt = acceleration * dt;
    target = std::min(target, std::sqrt(adt * adt + 2 * acceleration * toStop) - adt);
  }
  const float maxChange = acceleration > 0 ? acceleration * dt : target;
  currentSpeed_ += std::clamp(target - currentSpeed_, -maxChange, maxChange);

  // Along the corners: a step that reaches one goes on toward the next with what is left.
  float travel = std::min(currentSpeed_ * dt, toStop);
  Vector3 at = start;
  Vector3 heading = heading_;
  while (next_ < corners_.size()) {
    const Vector3 corner{corners_[next_].x, start.y, corners_[next_].z};
    const float leg = PlanarDistance(at, corner);
    if (leg > 1e-6f) heading = (corner - at) / leg;
    if (leg > travel) {
      at += heading * travel;
      break;
    }
    at = corner;
    travel -= leg;
    if (next_ + 1 == corners_.size()) break;  // the end stays the corner of an arrived path
    ++next_;
  }

  Vector3 next = NavMesh::ClampToWalkable(at);
  next.y = start.y;
  t->SetPosition(next);
  velocity_ = (next - start) / dt;
  heading_ = heading;
  if (updateRotation) Turn(heading, dt);
}

void NavMeshAgent::Separate(float dt) {
  Transform* t = transform();
  const Vector3 at = t->Position();
  Vector3 push = NavAgents::Current().Push(this, at, radius, heading_);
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
