#include "engine/spline/SplineComputer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/platform/JsonText.h"

namespace engine {

namespace {

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, and the speed of a
// cubic is smooth enough that one rule per table step is far below the table's own error.
constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                               0.2369268850561891};
// Three-point rule for the per-frame correction inside one table step, where the speed is nearly
// linear and two fewer square roots per follower are worth having.
constexpr double kGauss3X[3] = {0.0, -0.7745966692414834, 0.7745966692414834};
constexpr double kGauss3W[3] = {0.8888888888888888, 0.5555555555555556, 0.5555555555555556};

// A percent into 0..1; NaN (a NaN input, or a track of no usable length) reads as 0.
double Clamp01(double v) { return v > 0 ? std::min(v, 1.0) : 0.0; }

// Knot spacing |p1 - p0|^0.5 of the centripetal parameterisation.
float Knot(const Vector3& a, const Vector3& b) { return std::sqrt(glm::length(b - a)); }

// Term (p1 - p0) / t01, which tends to zero with the distance (it scales as its square root), so
// coincident points simply drop out instead of dividing by zero.
Vector3 Ratio(const Vector3& v, float knot) { return knot > 1e-6f ? v / knot : Vector3(0); }

// Coordinates beyond this are refused: a level is a few hundred metres long, and squares of
// larger values (the curve's lengths and knots) would lose all precision or overflow a float.
constexpr double kMaxCoordinate = 1e6;
// Sizes are scales and widths; beyond this they can only be a typing error.
constexpr double kMaxSize = 1e6;

// A number of the track data, checked as a double (narrowing one beyond float range is undefined).
float ReadNumber(const Json& j, const std::string& at, double bound) {
  if (!j.is_number()) throw std::runtime_error(at + ": expected a number");
  const double v = j.get<double>();
  if (!(std::abs(v) <= bound))
    throw std::runtime_error(at + ": expected a finite number within +-" + std::to_string(static_cast<long>(bound)));
  return static_cast<float>(v);
}

Vector3 ReadVector(const Json& j, const std::string& at) {
  if (j.is_array()) {
    if (j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
      throw std::runtime_error(at + ": expected 3 numbers [x, y, z]");
    return {ReadNumber(j[0], at + "[0]", kMaxCoordinate), ReadNumber(j[1], at + "[1]", kMaxCoordinate),
            ReadNumber(j[2], at + "[2]", kMaxCoordinate)};
  }
  if (j.is_object()) {
    Vector3 v(0);
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end() || !it->is_number())
        throw std::runtime_error(at + ": expected a number \"" + names[i] + "\"");
      v[i] = ReadNumber(*it, at + "." + names[i], kMaxCoordinate);
    }
    return v;
  }
  throw std::runtime_error(at + ": expected a vector [x, y, z] or {\"x\", \"y\", \"z\"}");
}

SplinePoint ReadPoint(const Json& j, const std::string& at) {
  SplinePoint p;
  if (j.is_object() && j.contains("position")) {
    p.position = ReadVector(j["position"], at + ".position");
    if (auto it = j.find("normal"); it != j.end()) {
      p.normal = ReadVector(*it, at + ".normal");
      // Compared in double: the square of a tiny float component is no longer a float.
      const glm::dvec3 n(p.normal);
      if (glm::dot(n, n) < 1e-12) throw std::runtime_error(at + ".normal: must not be zero");
    }
    if (auto it = j.find("size"); it != j.end()) {
      p.size = ReadNumber(*it, at + ".size", kMaxSize);
      if (p.size < 0) throw std::runtime_error(at + ".size: must not be negative");
    }
  } else {
    p.position = ReadVector(j, at);
  }
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Points.

void SplineComputer::SetPoints(const std::vector<Vector3>& positions) {
  std::vector<SplinePoint> points(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) points[i].position = positions[i];
  SetPoints(std::move(points));
}

void SplineComputer::SetPoints(std::vector<SplinePoint> points) {
  points_ = std::move(points);
  Changed();
}

const SplinePoint& SplineComputer::GetPoint(int index) const {
  if (index < 0 || index >= PointCount()) throw std::out_of_range("spline point index out of bounds");
  return points_[static_cast<size_t>(index)];
}

void SplineComputer::SetPoint(int index, const SplinePoint& point) {
  if (index < 0 || index >= PointCount()) throw std::out_of_range("spline point index out of bounds");
  points_[static_cast<size_t>(index)] = point;
  Changed();
}

void SplineComputer::SetPointPosition(int index, const Vector3& position) {
  SplinePoint p = GetPoint(index);
  p.position = position;
  SetPoint(index, p);
}

void SplineComputer::SetClosed(bool closed) {
  if (closed_ == closed) return;
  closed_ = closed;
  Changed();
}

void SplineComputer::SetSamplesPerSegment(int samples) {
  samples = std::max(1, samples);
  if (samples == samplesPerSegment_) return;
  samplesPerSegment_ = samples;
  Changed();
}

void SplineComputer::FromJson(const Json& data, const std::string& where) {
  const Json* list = &data;
  bool closed = false;
  SplineSpace space = space_;
  std::string at = where;
  if (data.is_object()) {
    auto it = data.find("points");
    if (it == data.end()) throw std::runtime_error(where + ": missing \"points\"");
    list = &*it;
    at = where + ": points";
    if (auto c = data.find("closed"); c != data.end()) {
      if (!c->is_boolean()) throw std::runtime_error(where + ": closed: expected true or false");
      closed = c->get<bool>();
    }
    if (auto s = data.find("space"); s != data.end()) {
      if (*s == "world") space = SplineSpace::World;
      else if (*s == "local") space = SplineSpace::Local;
      else throw std::runtime_error(where + ": space: expected \"world\" or \"local\"");
    }
  }
  if (!list->is_array()) throw std::runtime_error(at + ": expected an array of points");
  if (list->size() < 2) throw std::runtime_error(at + ": a track needs at least 2 points");
  std::vector<SplinePoint> points;
  points.reserve(list->size());
  try {
    for (size_t i = 0; i < list->size(); ++i)
      points.push_back(ReadPoint((*list)[i], at + "[" + std::to_string(i) + "]"));
  } catch (const nlohmann::json::exception& e) {
    // Every value is checked before it is taken, so this is a safety net, not a path.
    throw std::runtime_error(at + ": " + DescribeJsonException(e));
  }
  points_ = std::move(points);
  closed_ = closed;
  space_ = space;
  Changed();
}

void SplineComputer::Changed() {
  dirty_ = true;
  ++version_;
}

// ---------------------------------------------------------------------------------------------
// Building the curve and its length table.

int SplineComputer::SegmentCount() const {
  const int n = PointCount();
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

void SplineComputer::EnsureBuilt() const {
  if (dirty_) Rebuild();
}

void SplineComputer::Rebuild() const {
  dirty_ = false;
  const int n = PointCount();
  const int segments = SegmentCount();
  cubics_.assign(static_cast<size_t>(segments), Cubic{});
  auto point = [&](int i) -> Vector3 {
    if (closed_) return points_[static_cast<size_t>((i % n + n) % n)].position;
    if (i < 0) return 2.0f * points_[0].position - points_[1].position;
    if (i >= n) return 2.0f * points_[static_cast<size_t>(n - 1)].position - points_[static_cast<size_t>(n - 2)].position;
    return points_[static_cast<size_t>(i)].position;
  };
  for (int s = 0; s < segments; ++s) {
    const Vector3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
    const float t01 = Knot(p0, p1), t12 = Knot(p1, p2), t23 = Knot(p2, p3);
    // Hermite tangents of the centripetal spline, scaled to the segment's own 0..1 parameter.
    const Vector3 m1 = (p2 - p1) + t12 * (Ratio(p1 - p0, t01) - Ratio(p2 - p0, t01 + t12));
    const Vector3 m2 = (p2 - p1) + t12 * (Ratio(p3 - p2, t23) - Ratio(p3 - p1, t12 + t23));
    Cubic& c = cubics_[static_cast<size_t>(s)];
    c.a = 2.0f * (p1 - p2) + m1 + m2;
    c.b = -3.0f * (p1 - p2) - 2.0f * m1 - m2;
    c.c = m1;
    c.d = p1;
  }

  const int per = samplesPerSegment_;
  const size_t count = static_cast<size_t>(segments * per + 1);
  distances_.assign(segments > 0 ? count : 1, 0.0);
  samples_.assign(distances_.size(), n > 0 ? points_[0].position : Vector3(0));
  double total = 0;
  const double h = 1.0 / per;
  for (int s = 0; s < segments; ++s) {
    const Cubic& c = cubics_[static_cast<size_t>(s)];
    for (int k = 0; k < per; ++k) {
      total += ArcLength(s, k * h, (k + 1) * h);
      const size_t index = static_cast<size_t>(s * per + k + 1);
      distances_[index] = total;
      const float t = static_cast<float>((k + 1) * h);
      samples_[index] = ((c.a * t + c.b) * t + c.c) * t + c.d;
    }
  }
  localLength_ = total;
}

// ---------------------------------------------------------------------------------------------
// Parameter and distance.

void SplineComputer::Locate(double u, int& segment, float& t) const {
  const int segments = static_cast<int>(cubics_.size());
  u = u > 0 ? std::min(u, static_cast<double>(segments)) : 0.0;  // NaN reads as 0
  segment = std::min(static_cast<int>(u), segments - 1);
  t = static_cast<float>(u - segment);
}

double SplineComputer::ArcLength(int segment, double t0, double t1) const {
  const Cubic& c = cubics_[static_cast<size_t>(segment)];
  const double mid = 0.5 * (t0 + t1), half = 0.5 * (t1 - t0);
  double sum = 0;
  for (int g = 0; g < 5; ++g) {
    const float t = static_cast<float>(mid + half * kGaussX[g]);
    sum += kGaussW[g] * glm::length((3.0f * c.a * t + 2.0f * c.b) * t + c.c);
  }
  return half * sum;
}

double SplineComputer::ParameterAtLocalDistance(double distance) const {
  const size_t last = distances_.size() - 1;
  // Written so that a NaN distance (or table) lands on an end instead of past the table.
  if (last == 0 || !(distance > 0)) return 0;
  if (!(distance < distances_[last])) return static_cast<double>(last) / samplesPerSegment_;
  // First entry past the distance; the one before it is at or below it.
  const size_t found =
      static_cast<size_t>(std::upper_bound(distances_.begin(), distances_.end(), distance) - distances_.begin());
  const size_t hi = std::clamp<size_t>(found, 1, last);
  const size_t lo = hi - 1;
  const double span = distances_[hi] - distances_[lo];
  const double f = span > 0 ? (distance - distances_[lo]) / span : 0.0;
  // Interpolating the table assumes the speed is constant over one step; where a tight bend
  // makes it vary, one Newton step on the exact arc length takes the error out (it is kept inside
  // the step, so a slow stretch cannot throw it out of the step).
  const int per = samplesPerSegment_;
  const int segment = static_cast<int>(lo) / per;
  const double tLo = static_cast<double>(static_cast<int>(lo) - segment * per) / per;
  const double t = tLo + f / per;
  const Cubic& c = cubics_[static_cast<size_t>(segment)];
  auto speed = [&c](double at) {
    const float x = static_cast<float>(at);
    return static_cast<double>(glm::length((3.0f * c.a * x + 2.0f * c.b) * x + c.c));
  };
  const double mid = 0.5 * (tLo + t), half = 0.5 * (t - tLo);
  double arc = 0;
  for (int g = 0; g < 3; ++g) arc += kGauss3W[g] * speed(mid + half * kGauss3X[g]);
  const double error = distances_[lo] + half * arc - distance;
  const double v = speed(t);
  if (v > 1e-12) return segment + std::clamp(t - error / v, tLo, tLo + 1.0 / per);
  return segment + t;
}

double SplineComputer::LocalDistanceAtParameter(double u) const {
  const size_t last = distances_.size() - 1;
  if (last == 0) return 0;
  const double scaled = u * samplesPerSegment_;
  const double x = scaled > 0 ? std::min(scaled, static_cast<double>(last)) : 0.0;  // NaN reads as 0
  const size_t lo = std::min(static_cast<size_t>(x), last - 1);
  const int per = samplesPerSegment_;
  const int segment = static_cast<int>(lo) / per;
  const double tLo = static_cast<double>(static_cast<int>(lo) - segment * per) / per;
  return distances_[lo] + ArcLength(segment, tLo, x / per - segment);
}

void SplineComputer::LocalPosition(double u, Vector3& out) const {
  int s;
  float t;
  Locate(u, s, t);
  const Cubic& c = cubics_[static_cast<size_t>(s)];
  out = ((c.a * t + c.b) * t + c.c) * t + c.d;
}

double SplineComputer::WorldScale() const {
  if (space_ == SplineSpace::World) return 1.0;
  return std::abs(static_cast<double>(transform()->LossyScale().x));
}

double SplineComputer::Length() const {
  EnsureBuilt();
  return localLength_ * WorldScale();
}

double SplineComputer::PercentAtDistance(double distance) const {
  const double length = Length();
  if (!(length > 0)) return 0;  // also a NaN length
  return Clamp01(distance / length);
}

double SplineComputer::DistanceAtPercent(double percent) const { return Clamp01(percent) * Length(); }

// ---------------------------------------------------------------------------------------------
// Evaluation.

Vector3 SplineComputer::EvaluateAtParameter(double u) const {
  EnsureBuilt();
  Vector3 p(0);
  if (cubics_.empty()) {
    if (points_.empty()) return transform()->Position();
    p = points_[0].position;
  } else {
    LocalPosition(u, p);
  }
  return space_ == SplineSpace::Local ? transform()->TransformPoint(p) : p;
}

void SplineComputer::Evaluate(double percent, SplineSample& out) const {
  EnsureBuilt();
  percent = Clamp01(percent);
  out.percent = percent;
  if (cubics_.empty()) {
    out.forward = {0, 0, 1};
    out.up = {0, 1, 0};
    out.size = points_.empty() ? 1.0f : points_[0].size;
    out.position = points_.empty() ? transform()->Position() : EvaluateAtParameter(0);
    if (space_ == SplineSpace::Local) {
      const Matrix4& m = transform()->LocalToWorldMatrix();
      out.forward = glm::normalize(glm::mat3(m) * out.forward);
      out.up = glm::normalize(glm::mat3(m) * out.up);
    }
    return;
  }
  int s;
  float t;
  const double distance = percent * localLength_;
  Locate(ParameterAtLocalDistance(distance), s, t);
  const Cubic& c = cubics_[static_cast<size_t>(s)];
  Vector3 position = ((c.a * t + c.b) * t + c.c) * t + c.d;
  Vector3 tangent = (3.0f * c.a * t + 2.0f * c.b) * t + c.c;
  const SplinePoint& p1 = points_[static_cast<size_t>(s)];
  const SplinePoint& p2 = points_[static_cast<size_t>((s + 1) % PointCount())];
  if (glm::dot(tangent, tangent) < 1e-12f) {
    // The curve stands still here (repeated points): take the way it goes on either side.
    const double step = 1e-3 * localLength_;
    Vector3 behind, ahead;
    LocalPosition(ParameterAtLocalDistance(std::max(0.0, distance - step)), behind);
    LocalPosition(ParameterAtLocalDistance(std::min(localLength_, distance + step)), ahead);
    tangent = ahead - behind;
  }
  Vector3 up = p1.normal + (p2.normal - p1.normal) * t;
  out.size = p1.size + (p2.size - p1.size) * t;
  if (space_ == SplineSpace::Local) {
    const Matrix4& m = transform()->LocalToWorldMatrix();
    position = Vector3(m * Vector4(position, 1));
    tangent = glm::mat3(m) * tangent;
    up = glm::mat3(m) * up;
  }
  out.position = position;
  const float tl = glm::dot(tangent, tangent);
  out.forward = tl > 1e-12f ? tangent / std::sqrt(tl) : Vector3(0, 0, 1);
  // Up is kept square to forward; where the normal runs along the track, any square up will do.
  up -= out.forward * glm::dot(up, out.forward);
  const float ul = glm::dot(up, up);
  if (ul > 1e-12f) {
    out.up = up / std::sqrt(ul);
  } else {
    const Vector3 side = glm::cross(std::abs(out.forward.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), out.forward);
    out.up = glm::normalize(glm::cross(out.forward, side));
  }
}

Vector3 SplineComputer::EvaluatePosition(double percent) const {
  EnsureBuilt();
  if (cubics_.empty()) return EvaluateAtParameter(0);
  Vector3 p;
  LocalPosition(ParameterAtLocalDistance(Clamp01(percent) * localLength_), p);
  return space_ == SplineSpace::Local ? transform()->TransformPoint(p) : p;
}

// ---------------------------------------------------------------------------------------------
// Projection.

double SplineComputer::Project(const Vector3& worldPoint) const {
  EnsureBuilt();
  if (cubics_.empty() || !(localLength_ > 0)) return 0;  // also a NaN length
  const Vector3 q = space_ == SplineSpace::Local ? transform()->InverseTransformPoint(worldPoint) : worldPoint;
  // Nearest point on the sampled polyline first, then a golden-section search on the curve itself
  // over the two table steps around it, where the distance to the curve has a single minimum.
  size_t best = 0;
  float bestD2 = glm::dot(q - samples_[0], q - samples_[0]);
  for (size_t i = 0; i + 1 < samples_.size(); ++i) {
    const Vector3 a = samples_[i], ab = samples_[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float f = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vector3 d = a + ab * f - q;
    const float d2 = glm::dot(d, d);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = f < 0.5f ? i : i + 1;
    }
  }
  const double step = 1.0 / samplesPerSegment_;
  const double maxU = static_cast<double>(cubics_.size());
  double lo = std::max(0.0, (static_cast<double>(best) - 1) * step);
  double hi = std::min(maxU, (static_cast<double>(best) + 1) * step);
  auto dist2 = [&](double u) {
    Vector3 p;
    LocalPosition(u, p);
    return glm::dot(p - q, p - q);
  };
  // The nearest point may be an end of the bracket (an end of an open track, or a corner of the
  // polyline); the search only closes in on it, so the ends are checked as they are.
  const double lo0 = lo, hi0 = hi;
  constexpr double kInvPhi = 0.6180339887498949;
  double x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = dist2(x1), f2 = dist2(x2);
  for (int i = 0; i < 40 && hi - lo > 1e-9; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = dist2(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = dist2(x2);
    }
  }
  double u = 0.5 * (lo + hi);
  float d2 = dist2(u);
  for (double end : {lo0, hi0})
    if (const float e = dist2(end); e <= d2) u = end, d2 = e;
  return Clamp01(LocalDistanceAtParameter(u) / localLength_);
}

}  // namespace engine
