#pragma once
// Particle effects: bursts and a steady rate of round, camera-facing particles that fly out from
// the object, fall with gravity, shrink and fade. A system plays when its object is activated
// (playOnAwake) and can deactivate or destroy its object once it has finished, which is how
// pooled hit effects hand themselves back.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

/// A value picked at random between min and max for each particle.
struct MinMax {
  float min = 1, max = 1;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Behaviour {
 public:
  enum class StopAction { None, Disable, Destroy };
  enum class Shape { Sphere, Hemisphere, Cone, Point };
  struct Burst {
    float time = 0;  // seconds after the start of a cycle
    int count = 10;
  };
  struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;
    float age;
    float lifetime;
    float size;
    Color color;
  };

  // Main settings.
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  MinMax startLifetime{1.0f};
  MinMax startSpeed{5.0f};
  MinMax startSize{0.3f};
  Color startColor{1, 1, 1, 1};
  /// Multiple of the world's gravity (9.81 down).
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  StopAction stopAction = StopAction::None;
  // Emission.
  float rateOverTime = 10.0f;
  std::vector<Burst> bursts;
  // Shape: where particles start and which way they fly (local +y is the cone's axis).
  Shape shape = Shape::Sphere;
  float shapeRadius = 0.2f;
  float coneAngle = 25.0f;
  // Over the lifetime: size and alpha at the end, as multiples of the start (linear).
  float endSize = 1.0f;
  float endAlpha = 1.0f;
  /// Velocity kept per second (1: no drag).
  float drag = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override;

  /// Takes a fresh stream from the run's random numbers, as a system does when it wakes: a copy
  /// played again in place of a new one calls it.
  void Reseed();
  /// Starts (or restarts) a cycle from the beginning.
  void Play();
  /// Stops emitting; particles alive go on unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  /// Makes room for maxParticles at once, so that emitting never allocates.
  void ReserveParticles() { particles_.reserve(static_cast<size_t>(std::max(0, maxParticles))); }
  /// Emits `count` particles at once, whether playing or not.
  void Emit(int count);
  /// Advances the simulation by `dt` seconds (Update does this with the frame time).
  void Simulate(float dt);
  bool IsPlaying() const { return playing_; }
  /// Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

  static const std::vector<ParticleSystem*>& Visible();

 private:
  float Rand();  // 0..1
  float Pick(const MinMax& m) { return m.min + (m.max - m.min) * Rand(); }
  void Spawn();
  void EmitBetween(float from, float to);
  /// Share of the velocity kept over `dt` seconds under the drag (below 1).
  float VelocityKept(float dt);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool running_ = false;  // played or emitted since the stop action last ran
  float time_ = 0;        // seconds into the current cycle
  float emitCarry_ = 0;   // fractional particles owed by the rate
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  struct KeptVelocity {
    float drag = 1, dt = 0, keep = 1;  // pow(drag, dt) = keep (dt 0: nothing asked yet)
  };
  KeptVelocity keptFor_;
  long slot_ = -1;
};

/// A ribbon that follows its object and fades behind it.
class TrailRenderer : public Behaviour {
 public:
  /// Seconds a point of the trail lives.
  float time = 0.3f;
  float startWidth = 0.2f, endWidth = 0.0f;
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  /// Distance the object moves before a new point is laid.
  float minVertexDistance = 0.05f;
  bool emitting = true;

  struct Point {
    Vector3 position;
    double time;
  };

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  ~TrailRenderer() override;

  /// Removes every point.
  void Clear() { count_ = 0; head_ = 0; }
  int PositionCount() const { return static_cast<int>(count_); }
  /// Point i, oldest first. The renderer adds the object's current position as the newest end.
  const Point& GetPoint(int i) const { return points_[(head_ + static_cast<size_t>(i)) % kMaxPoints]; }
  /// Drops points older than `time` (the renderer calls this before drawing).
  void Expire(double now);

  static const std::vector<TrailRenderer*>& Visible();
  /// A power of two, so that stepping round the ring is a mask.
  static constexpr size_t kMaxPoints = 128;
  static_assert((kMaxPoints & (kMaxPoints - 1)) == 0);

 private:
  void Push(const Vector3& p, double t);
  /// Where the trail's object stands in the world.
  Vector3 WorldPosition() const;
  std::array<Point, kMaxPoints> points_{};  // ring buffer
  size_t head_ = 0, count_ = 0;
  long slot_ = -1;
};

}  // namespace engine
