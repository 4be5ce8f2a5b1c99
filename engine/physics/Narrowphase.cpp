#include "engine/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>

namespace engine::narrowphase {
namespace {

using Kind = ColliderShape::Kind;

Vector3 ClosestOnBox(const ColliderShape& box, const Vector3& p) {
  const Vector3 d = p - box.center;
  Vector3 q = box.center;
  for (int i = 0; i < 3; ++i) q += box.axis[i] * std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
  return q;
}

bool SphereSphere(const Vector3& p, float rp, const Vector3& q, float rq, float margin, Contact& out) {
  const Vector3 d = p - q;
  const float d2 = glm::dot(d, d);
  const float reach = rp + rq + margin;
  if (d2 >= reach * reach) return false;
  const float dist = std::sqrt(d2);
  out.normal = dist > 1e-6f ? d / dist : Vector3(0, 1, 0);
  out.separation = dist - rp - rq;
  out.point = q + out.normal * (rq + out.separation * 0.5f);
  return true;
}

bool SphereBox(const Vector3& p, float r, const ColliderShape& box, float margin, Contact& out) {
  const Vector3 d = p - box.center;
  float local[3], clamped[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    local[i] = glm::dot(d, box.axis[i]);
    clamped[i] = std::clamp(local[i], -box.half[i], box.half[i]);
    if (clamped[i] != local[i]) inside = false;
  }
  if (!inside) {
    const Vector3 closest = box.center + box.axis[0] * clamped[0] + box.axis[1] * clamped[1] + box.axis[2] * clamped[2];
    const Vector3 diff = p - closest;
    const float d2 = glm::dot(diff, diff);
    const float reach = r + margin;
    if (d2 >= reach * reach) return false;
    const float dist = std::sqrt(d2);
    if (dist > 1e-6f) {
      out.normal = diff / dist;
    } else {  // centre on the surface: push along the face it lies on
      int face = 0;
      for (int i = 1; i < 3; ++i)
        if (box.half[i] - std::fabs(local[i]) < box.half[face] - std::fabs(local[face])) face = i;
      out.normal = box.axis[face] * (local[face] >= 0 ? 1.0f : -1.0f);
    }
    out.separation = dist - r;
    out.point = closest;
    return true;
  }
  // Centre inside: leave through the nearest face.
  int face = 0;
  for (int i = 1; i < 3; ++i)
    if (box.half[i] - std::fabs(local[i]) < box.half[face] - std::fabs(local[face])) face = i;
  const float side = local[face] >= 0 ? 1.0f : -1.0f;
  out.normal = box.axis[face] * side;
  out.separation = -(box.half[face] - std::fabs(local[face])) - r;
  clamped[face] = box.half[face] * side;
  out.point = box.center + box.axis[0] * clamped[0] + box.axis[1] * clamped[1] + box.axis[2] * clamped[2];
  return true;
}

// The point of segment [a, b] nearest to the box: alternate between the two convex sets, starting
// from the segment point nearest the box centre.
Vector3 SegmentPointNearBox(const Vector3& a, const Vector3& b, const ColliderShape& box) {
  Vector3 s = ClosestOnSegment(a, b, box.center);
  for (int k = 0; k < 4; ++k) {
    const Vector3 q = ClosestOnBox(box, s);
    const Vector3 next = ClosestOnSegment(a, b, q);
    if (glm::dot(next - s, next - s) < 1e-12f) break;
    s = next;
  }
  return s;
}

void ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                           Vector3& c2) {
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float eps = 1e-12f;
  float s = 0, t = 0;
  if (a <= eps && e <= eps) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

float ProjectedRadius(const ColliderShape& box, const Vector3& axis) {
  return box.half[0] * std::fabs(glm::dot(box.axis[0], axis)) + box.half[1] * std::fabs(glm::dot(box.axis[1], axis)) +
         box.half[2] * std::fabs(glm::dot(box.axis[2], axis));
}

bool BoxBox(const ColliderShape& A, const ColliderShape& B, float margin, Contact& out) {
  const Vector3 t = A.center - B.center;
  float best = -Physics::Infinity;
  Vector3 bestAxis{0, 1, 0};
  auto test = [&](const Vector3& axis, float bias) {
    const float proj = glm::dot(t, axis);
    const float sep = std::fabs(proj) - ProjectedRadius(A, axis) - ProjectedRadius(B, axis);
    if (sep >= margin) return false;
    if (sep > best + bias) {
      best = sep;
      bestAxis = proj >= 0 ? axis : -axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(A.axis[i], 0) || !test(B.axis[i], 0)) return false;
  // Edge axes only win clearly: a face normal gives steadier push-outs for resting boxes.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vector3 axis = glm::cross(A.axis[i], B.axis[j]);
      const float len2 = glm::dot(axis, axis);
      if (len2 < 1e-8f) continue;
      axis /= std::sqrt(len2);
      if (!test(axis, 1e-3f)) return false;
    }
  out.normal = bestAxis;
  out.separation = best;
  out.point = (ClosestOnBox(A, B.center) + ClosestOnBox(B, A.center)) * 0.5f;
  return true;
}

bool Flipped(bool hit, Contact& out) {
  if (hit) out.normal = -out.normal;
  return hit;
}

}  // namespace

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

bool IsFinite(const ColliderShape& s) {
  // v - v is 0 for every finite v and NaN for an infinity or a NaN, and a NaN carries through the
  // sum: one comparison at the end instead of a branch per number (shapes of moving colliders
  // are checked at every step).
  Vector3 sum = (s.center - s.center) + (s.half - s.half) + (s.a - s.a) + (s.b - s.b);
  for (const Vector3& axis : s.axis) sum += axis - axis;
  const float total = sum.x + sum.y + sum.z + (s.radius - s.radius);
  return total == total;
}

Bounds ShapeBounds(const ColliderShape& s) {
  switch (s.kind) {
    case Kind::Sphere:
      return {s.center - Vector3(s.radius), s.center + Vector3(s.radius)};
    case Kind::Capsule:
      return {glm::min(s.a, s.b) - Vector3(s.radius), glm::max(s.a, s.b) + Vector3(s.radius)};
    case Kind::Box:
      break;
  }
  Vector3 e{0, 0, 0};
  for (int i = 0; i < 3; ++i) e += glm::abs(s.axis[i]) * s.half[i];
  return {s.center - e, s.center + e};
}

bool Collide(const ColliderShape& x, const ColliderShape& y, float margin, Contact& out) {
  switch (x.kind) {
    case Kind::Sphere:
      switch (y.kind) {
        case Kind::Sphere: return SphereSphere(x.center, x.radius, y.center, y.radius, margin, out);
        case Kind::Box: return SphereBox(x.center, x.radius, y, margin, out);
        case Kind::Capsule:
          return SphereSphere(x.center, x.radius, ClosestOnSegment(y.a, y.b, x.center), y.radius, margin, out);
      }
      break;
    case Kind::Capsule:
      switch (y.kind) {
        case Kind::Sphere:
          return SphereSphere(ClosestOnSegment(x.a, x.b, y.center), x.radius, y.center, y.radius, margin, out);
        case Kind::Box: return SphereBox(SegmentPointNearBox(x.a, x.b, y), x.radius, y, margin, out);
        case Kind::Capsule: {
          Vector3 c1, c2;
          ClosestSegmentSegment(x.a, x.b, y.a, y.b, c1, c2);
          return SphereSphere(c1, x.radius, c2, y.radius, margin, out);
        }
      }
      break;
    case Kind::Box:
      switch (y.kind) {
        case Kind::Box: return BoxBox(x, y, margin, out);
        case Kind::Sphere: return Flipped(SphereBox(y.center, y.radius, x, margin, out), out);
        case Kind::Capsule: return Flipped(SphereBox(SegmentPointNearBox(y.a, y.b, x), y.radius, x, margin, out), out);
      }
      break;
  }
  return false;
}

}  // namespace engine::narrowphase
