/*
 * Turns a stored fraction of track length into an object's pose. Setting a track, enabling with
 * one, setting a percent and moving lead to ApplyPose, which samples the track and records the
 * version it used. Advance compares that version on each step, so an edit to the track re-places
 * the object even at speed 0. Because the kept state is a fraction, a track that changes length
 * leaves the follower at the same percent.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/spline/SplineFollowers.h"

namespace engine {

void SplineFollower::Awake() {
  followers_ = &SplineFollowers::Current();
  followers_->Add(this);
}

// The list joined in Awake is kept, so removal goes to that same list; a follower that never woke
// has null here.
SplineFollower::~SplineFollower() {
  if (followers_) followers_->Remove(this);
}

void SplineFollower::OnEnable() {
  if (SplineComputer* s = spline_.Get()) StartAtProjection(*s);
}

void SplineFollower::SetSpline(SplineComputer* spline) {
  spline_ = spline;
  if (spline) StartAtProjection(*spline);
}

void SplineFollower::StartAtProjection(SplineComputer& spline) {
  atEnd_ = atBeginning_ = false;
  if (spline.PointCount() > 0) percent_ = std::clamp(spline.Project(transform()->Position()), 0.0, 1.0);
  ApplyPose(spline);
}

void SplineFollower::SetPercent(double percent) {
  percent_ = std::clamp(percent, 0.0, 1.0);
  atEnd_ = atBeginning_ = false;
  if (SplineComputer* s = spline_.Get()) ApplyPose(*s);
}

double SplineFollower::Distance() const {
  const SplineComputer* s = spline_.Get();
  return s ? percent_ * s->Length() : 0.0;
}

void SplineFollower::SetDistance(double distance) {
  const SplineComputer* s = spline_.Get();
  const double length = s ? s->Length() : 0.0;
  SetPercent(length > 0 ? distance / length : 0.0);
}

void SplineFollower::Advance(float dt) {
  SplineComputer* s = spline_.Get();
  if (!s) return;
  if (s->Version() != appliedVersion_) ApplyPose(*s);  // the track was edited under the follower
  if (speed != 0 && std::isfinite(speed)) Move(static_cast<double>(speed) * dt);
}

void SplineFollower::Move(double delta) {
  SplineComputer* s = spline_.Get();
  if (!s) return;
  const double length = s->Length();
  if (length <= 0) return;
  double d = percent_ * length + delta;
  bool end = false, beginning = false;
  if (wrapMode == SplineWrapMode::Loop) {
    if (d >= length) {
      d = std::fmod(d, length);
      end = delta > 0;
    } else if (d < 0) {
      // fmod keeps the sign of d: with length 10, d = -3 gives -3 + 10 = 7.
      d = std::fmod(d, length) + length;
      // An exact multiple such as d = -10 comes out as 10, which is the seam and counts as 0.
      if (d >= length) d = 0;
      beginning = true;
    }
    atEnd_ = atBeginning_ = false;
  } else {
    if (d >= length) {
      d = length;
      // The latch stops repeats while pushing against the end; it clears once d drops below
      // length.
      end = delta > 0 && !atEnd_;
      atEnd_ = atEnd_ || end;
    } else {
      atEnd_ = false;
    }
    if (d <= 0) {
      d = 0;
      beginning = delta < 0 && !atBeginning_;
      atBeginning_ = atBeginning_ || beginning;
    } else {
      atBeginning_ = false;
    }
  }
  const double percent = std::clamp(d / length, 0.0, 1.0);
  if (percent != percent_ || s->Version() != appliedVersion_) {
    percent_ = percent;
    ApplyPose(*s);
  }
  // Last, so listeners see the follower in its final place and may move or retarget it.
  if (end) onEndReached.Invoke();
  if (beginning) onBeginningReached.Invoke();
}

void SplineFollower::ApplyPose(const SplineComputer& spline) {
  // Recorded before the empty check, so Advance does not retry an empty track until it changes.
  appliedVersion_ = spline.Version();
  if (spline.PointCount() == 0) return;
  spline.Evaluate(percent_, sample_);
  Transform* t = transform();
  if (applyPosition) t->SetPosition(sample_.position);
  if (applyRotation)
    t->SetRotation(math::LookRotation(sample_.forward, upMode == SplineUpMode::Spline ? sample_.up : Vector3(0, 1, 0)));
}

}  // namespace engine
