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
#include "engine/nav/NavAgents.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {
constexpr float kArriveEpsilon = 1e-4f;

bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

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
  if (!Finite(position)) {
    Log::Warning("NavMeshAgent on '" + Name() + "': Warp to a point that is not a number; ignored");
    return false;
  }
  transform()->SetPosition(NavMesh::ClampToWalkable(position));
  hasPath_ = false;
  Halt();
  return true;
}

void NavMeshAgent::OnEnable() {
  if (!hasPath_) destination_ = transform()->Position();
  NavAgents::Current().Add(this);
}

void NavMeshAgent::OnDisable() {
  if (crowd_) crowd_->Remove(this);
  hasPath_ = false;
  Halt();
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
