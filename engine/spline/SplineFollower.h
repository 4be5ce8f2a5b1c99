#pragma once
// Moves its object along a track at a set speed: the runner of a level and anything else that
// travels the track (a spawner that keeps ahead of the squad, for one).
//
// Each frame, right after the game's Update hooks and in creation order (SplineFollowers), the
// follower advances by speed × the scaled frame time, in world units along the track, and places
// its object there: position on the curve, forward along the tangent, up from the track (or from
// the world). Speed 0 leaves the object alone (another system may move it meanwhile); a disabled
// follower does not move; a follower whose track was destroyed stops where it is without
// complaint.
//
// Where it starts: whenever its track is set, and whenever it is enabled with a track, the
// follower starts at the point of the track nearest to its object (the runner at the start, a
// spawner standing mid-track where it stands), and places the object there at once.
//
// At an end of the track the wrap mode decides: Clamp stops there and raises onEndReached (or
// onBeginningReached when travelling backwards) once per arrival; Loop carries on from the other
// end and raises the same event each time it passes over the seam.
//
// The per-frame cost is one binary search in the track's length table and one cubic evaluation;
// nothing is allocated.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/spline/SplineComputer.h"

namespace engine {

class SplineFollowers;

/// What a follower does at an end of its track.
enum class SplineWrapMode { Clamp, Loop };

/// Where a follower takes its up direction from.
enum class SplineUpMode {
  World,   // world up (0, 1, 0): the object stays upright on slopes and banked turns
  Spline,  // the track's interpolated point normals: the object rolls with the track
};

class SplineFollower : public Behaviour {
 public:
  /// World units per second along the track; 0 stops, negative travels back to the start. Kept
  /// as written: the game compares it with the exact speeds it sets.
  float speed = 0;
  SplineWrapMode wrapMode = SplineWrapMode::Clamp;
  SplineUpMode upMode = SplineUpMode::Spline;
  /// Which parts of the pose the follower writes.
  bool applyPosition = true;
  bool applyRotation = true;

  /// Raised once on arriving at the end (Clamp), or on each pass over the seam going forward (Loop).
  EventList<> onEndReached;
  /// The same at the start, travelling backwards.
  EventList<> onBeginningReached;

  /// Attaches a track (nullptr detaches), starts at the point nearest to the object and places
  /// the object there at once.
  void SetSpline(SplineComputer* spline);
  /// The track, or nullptr when there is none or it has been destroyed.
  SplineComputer* Spline() const { return spline_.Get(); }

  /// Place along the track as a fraction of its length, 0..1.
  double Percent() const { return percent_; }
  /// Moves to a percent (clamped to 0..1) and places the object there at once.
  void SetPercent(double percent);
  /// Place along the track in world units from its start.
  double Distance() const;
  void SetDistance(double distance);

  /// Moves by `distance` world units along the track (negative goes back) with the wrap rules,
  /// places the object and raises the end events. Each frame moves it by speed × deltaTime.
  void Move(double distance);

  /// The track sample at the follower's place, as last applied.
  const SplineSample& Sample() const { return sample_; }

  void Awake() override;
  void OnEnable() override;
  ~SplineFollower() override;

 private:
  friend class SplineFollowers;
  /// One frame of travel: follows an edited track, then moves by speed × `dt`.
  void Advance(float dt);
  /// Starts at the point of the track nearest to the object.
  void StartAtProjection(SplineComputer& spline);
  /// Writes the pose at percent_ to the object.
  void ApplyPose(const SplineComputer& spline);

  Ref<SplineComputer> spline_;
  double percent_ = 0;
  uint32_t appliedVersion_ = 0;  // track version the pose was last written for
  bool atEnd_ = false;           // latched on arrival at an end, so each arrival raises once
  bool atBeginning_ = false;
  SplineSample sample_;
  SplineFollowers* followers_ = nullptr;  // the run's list it joined on waking, which outlives it
};

}  // namespace engine
