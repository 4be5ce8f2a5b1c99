#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderLists.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

void ParticleSystem::Awake() { Reseed(); }

void ParticleSystem::Reseed() {
  // Each system draws from its own stream, seeded from the run's random numbers.
  rng_ = (static_cast<uint64_t>(Random::Engine()()) << 32) | Random::Engine()();
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  RenderList<ParticleSystem>::Add(this, slot_);
  if (playOnAwake) {
    Clear();
    Play();
  }
}

void ParticleSystem::OnDisable() {
  RenderList<ParticleSystem>::Remove(slot_, [](ParticleSystem* p) -> long& { return p->slot_; });
  playing_ = false;
  running_ = false;
  Clear();
}

ParticleSystem::~ParticleSystem() {
  RenderList<ParticleSystem>::Remove(slot_, [](ParticleSystem* p) -> long& { return p->slot_; });
}

const std::vector<ParticleSystem*>& ParticleSystem::Visible() { return RenderList<ParticleSystem>::Items(); }

float ParticleSystem::Rand() {
  // xorshift64*: cheap, and the same sequence on every host.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::Play() {
  playing_ = true;
  running_ = true;
  time_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Vector3 dir;
  Vector3 offset{0, 0, 0};
  switch (shape) {
    case Shape::Point:
    case Shape::Sphere:
    case Shape::Hemisphere: {
      const float z = Rand() * 2 - 1, a = Rand() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(a), z, r * std::sin(a)};
      if (shape == Shape::Hemisphere) dir.y = std::fabs(dir.y);
      if (shape != Shape::Point) offset = dir * (shapeRadius * std::cbrt(Rand()));
      break;
    }
    case Shape::Cone: {
      const float spread = std::tan(coneAngle * math::Deg2Rad);
      const float a = Rand() * 2 * kPi, d = std::sqrt(Rand());
      const Vector3 side{std::cos(a) * d, 0, std::sin(a) * d};
      offset = side * shapeRadius;
      dir = glm::normalize(Vector3(side.x * spread, 1, side.z * spread));
      break;
    }
  }
  Transform* t = transform();
  Particle p;
  p.position = t->TransformPoint(offset);
  p.velocity = t->TransformDirection(dir) * Pick(startSpeed);
  p.age = 0;
  p.lifetime = std::max(0.01f, Pick(startLifetime));
  p.size = Pick(startSize);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
  if (count > 0) running_ = true;
}

void ParticleSystem::Update() {
  Simulate(Time::DeltaTime());
  // The stop action follows the end of a run (played or emitted, then every particle gone), not
  // a system that was never started.
  if (running_ && !IsAlive()) {
    running_ = false;
    if (stopAction == StopAction::Disable) gameObject()->SetActive(false);
    else if (stopAction == StopAction::Destroy) GameObject::Destroy(gameObject());
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what is alive; the dead are swapped out without keeping order.
  const Vector3 g{0, -kGravity * gravityModifier * dt, 0};
  const float keep = drag >= 1 ? 1.0f : VelocityKept(dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = p.velocity * keep + g;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  const float cycle = std::max(duration, 1e-3f);
  float end = time_ + dt;
  EmitBetween(time_, std::min(end, cycle));
  if (end >= cycle) {
    if (loop) {
      end = std::fmod(end - cycle, cycle);
      EmitBetween(0, end);
    } else {
      playing_ = false;
    }
  }
  time_ = end;
}

float ParticleSystem::VelocityKept(float dt) {
  // The frame time and the drag rarely change between frames: the power is taken again only
  // when one of them does.
  if (!SameBits(keptFor_.drag, drag) || !SameBits(keptFor_.dt, dt)) keptFor_ = {drag, dt, std::pow(std::max(drag, 0.0f), dt)};
  return keptFor_.keep;
}

void ParticleSystem::EmitBetween(float from, float to) {
  for (const Burst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
  emitCarry_ += std::max(0.0f, to - from) * rateOverTime;
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
}

// ---------------------------------------------------------------------------------------------

void TrailRenderer::OnEnable() { RenderList<TrailRenderer>::Add(this, slot_); }
void TrailRenderer::OnDisable() {
  RenderList<TrailRenderer>::Remove(slot_, [](TrailRenderer* t) -> long& { return t->slot_; });
}
TrailRenderer::~TrailRenderer() { OnDisable(); }
const std::vector<TrailRenderer*>& TrailRenderer::Visible() { return RenderList<TrailRenderer>::Items(); }

void TrailRenderer::Push(const Vector3& p, double t) {
  if (count_ == kMaxPoints) {  // full: the oldest point goes
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  points_[(head_ + count_) % kMaxPoints] = {p, t};
  ++count_;
}

void TrailRenderer::Expire(double now) {
  while (count_ > 0 && now - points_[head_].time > time) {
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
}

Vector3 TrailRenderer::WorldPosition() const {
  // A trail at the origin of its parent (a projectile's skin) stands where the parent does.
  // Reading the parent, which its own move and the contact step keep fresh, spares rebuilding
  // this object's world matrix every frame for the one point asked of it.
  const Transform* t = transform();
  const Transform* parent = t->Parent();
  // Exactly so only where the parent's coordinates are not zero: the child's own sum adds zero
  // products to them, and a -0 there would come out +0.
  if (parent && t->LocalPosition() == Vector3(0, 0, 0)) {
    const Vector3 p = parent->Position();
    if (p.x != 0 && p.y != 0 && p.z != 0) return p;
  }
  return t->Position();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::TimeSinceStart();
  Expire(now);
  if (!emitting) return;
  const Vector3 p = WorldPosition();
  if (count_ == 0 || glm::length(p - points_[(head_ + count_ - 1) % kMaxPoints].position) >= minVertexDistance) Push(p, now);
}

}  // namespace engine
