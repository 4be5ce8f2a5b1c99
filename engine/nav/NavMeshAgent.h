#pragma once
// Walks its object over the ground (engine/nav/NavMeshSurface.h) toward a destination.
//
// Movement, each frame right after the track followers (NavAgents::Update), on the XZ plane
// with the scaled frame time: the agent walks the corners of its path (the shortest way round
// the holes of the ground it stands on, see NavPathfinder), its speed ramps toward `speed` by
// `acceleration` per second, and with autoBraking it slows so that it comes to rest exactly
// `stoppingDistance` short of the path's end, never past it. It turns toward its heading at
// `angularSpeed` degrees per second about the vertical axis. Its height is left as it is.
// A destination that cannot be reached gives a path to the reachable point nearest to it
// (PathIsPartial). With no ground declared at all, paths are straight lines.
//
// Enabling places the agent on the nearest walkable point within `placementRadius`. Farther
// from any ground it stays where it is, off the ground: it ignores destinations (one warning)
// until it is disabled and enabled again nearer, or warped. With no ground yet, placement
// waits until some appears.
//
// isStopped halts the agent at once and keeps its path; clearing it (Resume) walks on.
// Arriving keeps the path too (HasPath stays true, RemainingDistance reads what is left of
// it), so a unit that follows a moving target simply sets its destination every frame; each
// call plans again, into buffers the agent keeps. A disabled agent, or one on an inactive
// object, does not move, and disabling forgets the path.
//
// Separation: walking agents whose discs (`radius`) overlap push apart, half each when both
// walk, all of it onto the walker when the other stands (stopped, arrived or without a path):
// a crowd converging on one point spreads out around it, and standing units are never shoved
// off their places. It runs after every agent has moved. Neighbours are found
// through a uniform grid rebuilt once per frame, so the cost is linear in the number of agents.

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/nav/NavPathfinder.h"

namespace engine {

class NavAgents;

class NavMeshAgent : public Behaviour {
 public:
  /// Top speed, units per second.
  float speed = 3.5f;
  /// Turning rate toward the heading, degrees per second.
  float angularSpeed = 120;
  /// Speed change, units per second squared.
  float acceleration = 8;
  /// How far short of the destination the agent stops.
  float stoppingDistance = 0;
  /// Slow down on approach so the agent does not arrive at full speed.
  bool autoBraking = true;
  /// Disc used for separation.
  float radius = 0.5f;
  /// Halts the agent while set; the path is kept.
  bool isStopped = false;
  /// Turn the object toward its heading while walking.
  bool updateRotation = true;
  /// Take part in separation (pushing and being pushed).
  bool separation = true;
  /// How far from the walkable ground enabling may move the agent onto it.
  float placementRadius = 1;

  /// Plans a path to `target` (clamped onto the walkable ground) and walks it. False, with a
  /// warning once per agent, when the agent is disabled or its object inactive, when it stands
  /// off the ground, or when the point is not finite.
  bool SetDestination(const Vector3& target);
  /// The end of the path last planned, or the agent's start place before any.
  const Vector3& Destination() const { return destination_; }
  /// True from SetDestination until ResetPath, Warp or disabling.
  bool HasPath() const { return hasPath_; }
  /// Forgets the destination; the agent stands where it is.
  void ResetPath();
  /// Horizontal length of what is left of the path; 0 without a path.
  float RemainingDistance() const;
  /// The path ends at the reachable point nearest to a destination that cannot be reached.
  bool PathIsPartial() const { return hasPath_ && partial_; }
  /// The corners still ahead, the path's end last (empty without a path).
  std::span<const Vector3> Corners() const;
  /// False while the agent was enabled too far from the ground to stand on it.
  bool IsOnNavMesh() const { return placement_ != Placement::Off; }
  /// True when the agent has a path and is within stoppingDistance of its end.
  bool HasArrived() const;
  /// Velocity of the last step (zero while stopped or standing).
  const Vector3& Velocity() const { return velocity_; }
  /// Moves the object to `position` (clamped onto the ground, however far) at once, forgetting
  /// the path; the agent then stands on the ground.
  bool Warp(const Vector3& position);
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshAgent() override;

  /// Agents that take part in movement this frame (enabled, on active objects).
  static size_t ActiveCount();

 private:
  friend class NavAgents;
  enum class Placement { Pending, On, Off };
  /// Puts the agent on the ground it stands near, or leaves it off (see above).
  void Place();
  /// One step of walking along the path.
  void Move(float dt);
  /// Pushes the agent out of its neighbours (after every agent has moved).
  void Separate(float dt);
  /// Walking this frame: separation treats standing agents as fixed.
  bool Walking() const;
  void Turn(const Vector3& heading, float dt);
  void Halt();

  std::vector<Vector3> corners_;  // the path; corners_[next_] is the corner walked toward
  size_t next_ = 0;
  NavPathfinder search_;
  std::vector<Vector2> scratch_;
  Placement placement_ = Placement::Pending;
  bool partial_ = false;
  bool warnedOff_ = false;
  Vector3 destination_{0, 0, 0};
  Vector3 velocity_{0, 0, 0};
  Vector3 heading_{0, 0, 1};  // direction of the last step, for splitting stacked agents
  float currentSpeed_ = 0;
  bool hasPath_ = false;
  bool warnedInactive_ = false;
  bool warnedBadTarget_ = false;
  long crowdIndex_ = -1;         // slot in the crowd's list of active agents
  NavAgents* crowd_ = nullptr;  // the navigation state it joined, which outlives it
};

}  // namespace engine
