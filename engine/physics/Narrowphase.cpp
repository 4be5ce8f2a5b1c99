#include "engine/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::narrowphase {
namespace {

using Kind = ColliderShape::Kind;

Vector3 ClosestOnBox(const ColliderShape& box, const Vector3& p) {
  const Vector3 d = p - box.center;
  Vector3 q = box.center;
  for (int i = 0; i < 3; ++i) q += box.axis[i] * std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
  return q;
}

// Each pair test below with kContact false gives only the answer, and `out` is not touched (a
// trigger pair reports no contact).
template <bool kContact>
bool SphereSphere(const Vector3& p, float rp, const Vector3& q, float rq, float margin, Contact* out) {
  const Vector3 d = p - q;
  const float d2 = glm::dot(d, d);
  const float reach = rp + rq + margin;
  if (d2 >= reach * reach) return false;
  if constexpr (!kContact) return true;
  const float dist = std::sqrt(d2);
  out->normal = dist > 1e-6f ? d / dist : Vector3(0, 1, 0);
  out->separation = dist - rp - rq;
  out->point = q + out->normal * (rq + out->separation * 0.5f);
  return true;
}

template <bool kContact>
bool SphereBox(const Vector3& p, float r, const ColliderShape& box, float margin, Contact* out) {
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
    if constexpr (!kContact) return true;
    const float dist = std::sqrt(d2);
    if (dist > 1e-6f) {
      out->normal = diff / dist;
    } else {  // centre on the surface: push along the face it lies on
      int face = 0;
      for (int i = 1; i < 3; ++i)
        if (box.half[i] - std::fabs(local[i]) < box.half[face] - std::fabs(local[face])) face = i;
      out->normal = box.axis[face] * (local[face] >= 0 ? 1.0f : -1.0f);
    }
    out->separation = dist - r;
    out->point = closest;
    return true;
  }
  if constexpr (!kContact) return true;
  // Centre inside: leave through the nearest face.
  int face = 0;
  for (int i = 1; i < 3; ++i)
    if (box.half[i] - std::fabs(local[i]) < box.half[face] - std::fabs(local[face])) face = i;
  const float side = local[face] >= 0 ? 1.0f : -1.0f;
  out->normal = box.axis[face] * side;
  out->separation = -(box.half[face] - std::fabs(local[face])) - r;
  clamped[face] = box.half[face] * side;
  out->point = box.center + box.axis[0] * clamped[0] + box.axis[1] * clamped[1] + box.axis[2] * clamped[2];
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

// The six face tests need each dot product of two face axes four times over: each is worked out
// once. A dot product reads the same either way round, so every radius below is the one
// ProjectedRadius gives for that axis, bit for bit.
struct FaceRadii {
  float aOnA[3], bOnA[3], aOnB[3], bOnB[3];  // xOnY[i]: box X's projected radius along Y's axis i
  FaceRadii(const ColliderShape& A, const ColliderShape& B) {
    // Written out: as loops over small arrays they cost more than the products they spare.
    const Vector3 &a0 = A.axis[0], &a1 = A.axis[1], &a2 = A.axis[2];
    const Vector3 &b0 = B.axis[0], &b1 = B.axis[1], &b2 = B.axis[2];
    const float aa00 = glm::dot(a0, a0), aa11 = glm::dot(a1, a1), aa22 = glm::dot(a2, a2);
    const float aa01 = glm::dot(a0, a1), aa02 = glm::dot(a0, a2), aa12 = glm::dot(a1, a2);
    const float bb00 = glm::dot(b0, b0), bb11 = glm::dot(b1, b1), bb22 = glm::dot(b2, b2);
    const float bb01 = glm::dot(b0, b1), bb02 = glm::dot(b0, b2), bb12 = glm::dot(b1, b2);
    const float ab00 = glm::dot(a0, b0), ab01 = glm::dot(a0, b1), ab02 = glm::dot(a0, b2);
    const float ab10 = glm::dot(a1, b0), ab11 = glm::dot(a1, b1), ab12 = glm::dot(a1, b2);
    const float ab20 = glm::dot(a2, b0), ab21 = glm::dot(a2, b1), ab22 = glm::dot(a2, b2);
    aOnA[0] = Radius(A, aa00, aa01, aa02);
    aOnA[1] = Radius(A, aa01, aa11, aa12);
    aOnA[2] = Radius(A, aa02, aa12, aa22);
    bOnA[0] = Radius(B, ab00, ab01, ab02);
    bOnA[1] = Radius(B, ab10, ab11, ab12);
    bOnA[2] = Radius(B, ab20, ab21, ab22);
    aOnB[0] = Radius(A, ab00, ab10, ab20);
    aOnB[1] = Radius(A, ab01, ab11, ab21);
    aOnB[2] = Radius(A, ab02, ab12, ab22);
    bOnB[0] = Radius(B, bb00, bb01, bb02);
    bOnB[1] = Radius(B, bb01, bb11, bb12);
    bOnB[2] = Radius(B, bb02, bb12, bb22);
  }
  static float Radius(const ColliderShape& box, float d0, float d1, float d2) {
    return box.half[0] * std::fabs(d0) + box.half[1] * std::fabs(d1) + box.half[2] * std::fabs(d2);
  }
};

// Without a contact to report there is no axis of least overlap to look for: the answer hangs on no
// axis's order.
template <bool kContact>
bool BoxBox(const ColliderShape& A, const ColliderShape& B, float margin, Contact* out) {
  const Vector3 t = A.center - B.center;
  float best = -Physics::Infinity;
  Vector3 bestAxis{0, 1, 0};
  auto keep = [&](const Vector3& axis, float proj, float sep, float bias) {
    if (sep >= margin) return false;
    if (kContact && sep > best + bias) {
      best = sep;
      bestAxis = proj >= 0 ? axis : -axis;
    }
    return true;
  };
  const FaceRadii r(A, B);
  for (int i = 0; i < 3; ++i) {
    const float projA = glm::dot(t, A.axis[i]);
    if (!keep(A.axis[i], projA, std::fabs(projA) - r.aOnA[i] - r.bOnA[i], 0)) return false;
    const float projB = glm::dot(t, B.axis[i]);
    if (!keep(B.axis[i], projB, std::fabs(projB) - r.aOnB[i] - r.bOnB[i], 0)) return false;
  }
  // Edge axes only win clearly: a face normal gives steadier push-outs for resting boxes.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vector3 axis = glm::cross(A.axis[i], B.axis[j]);
      const float len2 = glm::dot(axis, axis);
      if (len2 < 1e-8f) continue;
      axis /= std::sqrt(len2);
      const float proj = glm::dot(t, axis);
      if (!keep(axis, proj, std::fabs(proj) - ProjectedRadius(A, axis) - ProjectedRadius(B, axis), 1e-3f)) return false;
    }
  if constexpr (kContact) {
    out->normal = bestAxis;
    out->separation = best;
    out->point = (ClosestOnBox(A, B.center) + ClosestOnBox(B, A.center)) * 0.5f;
  }
  return true;
}

template <bool kContact>
bool Flipped(bool hit, Contact* out) {
  if (kContact && hit) out->normal = -out->normal;
  return hit;
}

template <bool kContact>
bool Test(const ColliderShape& x, const ColliderShape& y, float margin, Contact* out) {
  constexpr bool c = kContact;
  switch (x.kind) {
    case Kind::Sphere:
      switch (y.kind) {
        case Kind::Sphere: return SphereSphere<c>(x.center, x.radius, y.center, y.radius, margin, out);
        case Kind::Box: return SphereBox<c>(x.center, x.radius, y, margin, out);
        case Kind::Capsule:
          return SphereSphere<c>(x.center, x.radius, ClosestOnSegment(y.a, y.b, x.center), y.radius, margin, out);
      }
      break;
    case Kind::Capsule:
      switch (y.kind) {
        case Kind::Sphere:
          return SphereSphere<c>(ClosestOnSegment(x.a, x.b, y.center), x.radius, y.center, y.radius, margin, out);
        case Kind::Box: return SphereBox<c>(SegmentPointNearBox(x.a, x.b, y), x.radius, y, margin, out);
        case Kind::Capsule: {
          Vector3 c1, c2;
          ClosestSegmentSegment(x.a, x.b, y.a, y.b, c1, c2);
          return SphereSphere<c>(c1, x.radius, c2, y.radius, margin, out);
        }
      }
      break;
    case Kind::Box:
      switch (y.kind) {
        case Kind::Box: return BoxBox<c>(x, y, margin, out);
        case Kind::Sphere: return Flipped<c>(SphereBox<c>(y.center, y.radius, x, margin, out), out);
        case Kind::Capsule:
          return Flipped<c>(SphereBox<c>(SegmentPointNearBox(y.a, y.b, x), y.radius, x, margin, out), out);
      }
      break;
  }
  return false;
}

}  // namespace

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

bool IsFinite(const ColliderShape& s) {
  // A float is an infinity or a NaN exactly when its exponent bits are all set; adding one to the
  // exponent then carries into the sign bit. The shape's numbers lie side by side, so they are
  // looked at four at a time (shapes of moving colliders are checked at every step).
  constexpr size_t kFirst = offsetof(ColliderShape, center), kCount = 22;
  static_assert(offsetof(ColliderShape, b) + sizeof(Vector3) == kFirst + kCount * sizeof(float),
                "the shape's numbers must lie side by side");
  const char* numbers = reinterpret_cast<const char*>(&s) + kFirst;
#if defined(__SSE2__)
  const __m128i exponent = _mm_set1_epi32(0x7F800000), one = _mm_set1_epi32(0x00800000);
  auto group = [&](size_t at) {  // numbers at..at+3, with the sign bit set where one is not finite
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbers + at * sizeof(float)));
    return _mm_add_epi32(_mm_and_si128(bits, exponent), one);
  };
  // Five groups of four and a last group that overlaps the fifth.
  const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(group(0), group(4)), _mm_or_si128(group(8), group(12))),
                                   _mm_or_si128(group(16), group(kCount - 4)));
  return _mm_movemask_ps(_mm_castsi128_ps(any)) == 0;
#else
  uint32_t any = 0;
  for (size_t k = 0; k < kCount; ++k) {
    uint32_t bits;
    std::memcpy(&bits, numbers + k * sizeof(float), sizeof bits);
    any |= (bits & 0x7F800000u) + 0x00800000u;
  }
  return (any & 0x80000000u) == 0;
#endif
}

Vector3 CentredReach(const ColliderShape& s) {
  if (s.kind == Kind::Sphere) return Vector3(s.radius);
  Vector3 e{0, 0, 0};
  for (int i = 0; i < 3; ++i) e += glm::abs(s.axis[i]) * s.half[i];
  return e;
}

Bounds ShapeBounds(const ColliderShape& s) {
  if (s.kind == Kind::Capsule) return {glm::min(s.a, s.b) - Vector3(s.radius), glm::max(s.a, s.b) + Vector3(s.radius)};
  const Vector3 e = CentredReach(s);
  return {s.center - e, s.center + e};
}

bool Collide(const ColliderShape& first, const ColliderShape& second, float margin, Contact& out) {
  return Test<true>(first, second, margin, &out);
}

bool Touching(const ColliderShape& first, const ColliderShape& second, float margin) {
  return Test<false>(first, second, margin, nullptr);
}

}  // namespace engine::narrowphase
