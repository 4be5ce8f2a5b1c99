#pragma once
// A track: a smooth curve through control points, held by a component so it lives in the scene
// graph and can be found in a level's hierarchy.
//
// The curve is a centripetal Catmull-Rom spline (alpha 0.5): it passes through every point, never
// loops or cusps inside a segment however unevenly the points are spaced, and each segment is
// stored as one cubic polynomial, so evaluating it costs a handful of multiply-adds. An open track
// gets mirrored phantom points at both ends (its ends run straight out of the first and last
// segment); a closed track also joins the last point to the first, with a smooth tangent there.
//
// Everything is addressed by percent of arc length, 0..1: percent 0.5 is halfway along the track
// in distance, not halfway through the points. A table of cumulative lengths, sampled a fixed
// number of times per segment and integrated with Gauss-Legendre quadrature, maps distance to the
// curve parameter by binary search, so equal steps of percent are equal steps of distance.
//
// Points are in world space or in the local space of the owning object. In local space the curve
// moves, turns and scales with its object; lengths are then reported in world units assuming a
// uniform scale (the x component of the object's world scale is used).
//
// The tables are rebuilt lazily on the first query after a change, so editing many points costs
// one rebuild; that rebuild is the only time a query allocates.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

using Json = nlohmann::ordered_json;

/// Whether a track's points are world positions or positions in its object's local space.
enum class SplineSpace { World, Local };

/// One control point: where the track passes, which way is up there (it sets the roll of the
/// track), and a free size value interpolated along it (width, scale of a follower, ...).
struct SplinePoint {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  float size = 1;
};

/// The track at one place: position, unit forward (the tangent), unit up (the interpolated point
/// normal, square to forward), size, and the percent it was taken at. All in world space.
struct SplineSample {
  Vector3 position{0, 0, 0};
  Vector3 forward{0, 0, 1};
  Vector3 up{0, 1, 0};
  float size = 1;
  double percent = 0;

  /// Rotation whose forward is the tangent and whose up is the track's up.
  Quaternion Rotation() const { return math::LookRotation(forward, up); }
  /// Unit vector to the right of the track.
  Vector3 Right() const { return glm::cross(up, forward); }
};

class SplineComputer : public Component {
 public:
  // ----- Points -----

  /// Replaces the points by these positions (normal up, size 1).
  void SetPoints(const std::vector<Vector3>& positions);
  void SetPoints(std::vector<SplinePoint> points);
  const std::vector<SplinePoint>& Points() const { return points_; }
  int PointCount() const { return static_cast<int>(points_.size()); }
  /// Throws std::out_of_range for an index outside the points.
  const SplinePoint& GetPoint(int index) const;
  void SetPoint(int index, const SplinePoint& point);
  void SetPointPosition(int index, const Vector3& position);

  /// A closed track joins its last point back to its first.
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed);

  SplineSpace CoordinateSpace() const { return space_; }
  void SetCoordinateSpace(SplineSpace space) { space_ = space; }

  /// Length-table samples per segment (at least 1). More gives a more even speed along sharp
  /// bends; the default keeps speed within a small fraction of a percent on level tracks.
  int SamplesPerSegment() const { return samplesPerSegment_; }
  void SetSamplesPerSegment(int samples);

  /// Reads a track from level data and replaces this one; on error throws std::runtime_error
  /// naming `where` and the place in the data, and leaves the track as it was. Accepted forms:
  ///   [p, p, ...]  or  {"points": [p, ...], "closed": bool, "space": "world"|"local"}
  /// where each p is a vector [x, y, z] or {"x":, "y":, "z":}, or a point
  /// {"position": vector, "normal": vector, "size": number} (normal and size optional).
  /// A track needs at least two points.
  void FromJson(const Json& data, const std::string& where = "spline");

  /// Bumped on every change of the curve (points, closed, sampling).
  uint32_t Version() const { return version_; }

  // ----- Queries (world space) -----

  /// Length of the track in world units.
  double Length() const;
  /// Number of curve segments: points − 1, or points when closed (0 with fewer than 2 points).
  int SegmentCount() const;

  /// The track at `percent` of its length (clamped to 0..1). With no points it reads the
  /// object's position; with one point, that point.
  void Evaluate(double percent, SplineSample& out) const;
  SplineSample Evaluate(double percent) const {
    SplineSample s;
    Evaluate(percent, s);
    return s;
  }
  Vector3 EvaluatePosition(double percent) const;

  /// Percent at `distance` world units from the start (clamped to the track).
  double PercentAtDistance(double distance) const;
  /// World distance from the start at `percent`.
  double DistanceAtPercent(double percent) const;

  /// Percent of the point on the track nearest to `worldPoint`.
  double Project(const Vector3& worldPoint) const;

  /// Position on the curve at a point's own index (curve parameter, not arc length): point i is
  /// at parameter i. For tools and tests.
  Vector3 EvaluateAtParameter(double u) const;

 private:
  // p(t) = ((a t + b) t + c) t + d for t in 0..1, in the points' own space.
  struct Cubic {
    Vector3 a, b, c, d;
  };

  void Changed();
  void EnsureBuilt() const;
  void Rebuild() const;
  /// Curve parameter (segment index + fraction) at a distance along the track in spline units.
  double ParameterAtLocalDistance(double distance) const;
  /// Distance along the track in spline units at a curve parameter.
  double LocalDistanceAtParameter(double u) const;
  /// Arc length of one segment between two of its own parameters.
  double ArcLength(int segment, double t0, double t1) const;
  void LocalPosition(double u, Vector3& out) const;
  /// Splits u into a segment index and its fraction.
  void Locate(double u, int& segment, float& t) const;
  /// Scale from spline units to world units.
  double WorldScale() const;

  std::vector<SplinePoint> points_;
  bool closed_ = false;
  SplineSpace space_ = SplineSpace::World;
  int samplesPerSegment_ = 16;
  uint32_t version_ = 1;

  // Built from the points on demand.
  mutable bool dirty_ = true;
  mutable std::vector<Cubic> cubics_;
  mutable std::vector<double> distances_;   // cumulative length at u = k / samplesPerSegment_
  mutable std::vector<Vector3> samples_;    // curve position at the same parameters (for Project)
  mutable double localLength_ = 0;
};

}  // namespace engine
