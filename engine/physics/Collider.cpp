#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/physics/Narrowphase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

const std::vector<Collider*>& Collider::All() { return PhysicsWorld::Current().Colliders(); }

Collider::Collider(ColliderShape::Kind kind) : kind_(kind) { PhysicsWorld::Current().Add(this); }

Collider::~Collider() { world_->Remove(this); }

bool Collider::IsActive() const {
  if (!enabled || IsDestroying() || !gameObject() || !gameObject()->ActiveInHierarchy()) return false;
  // Destroy marks only the object it is given; its children go with it at the end of the frame.
  for (const Transform* t = transform(); t; t = t->Parent())
    if (t->gameObject()->IsDestroying()) return false;
  return true;
}

bool Collider::HasFinitePose() const {
  ColliderShape s;
  WorldShape(s);
  return narrowphase::IsFinite(s);
}

Bounds Collider::bounds() const {
  // Read every frame for many colliders that stand still: the contact step's box, while it stands,
  // is the one computed below.
  if (shapeCache_.finite && ShapeStands(transform()->WorldVersion())) return shapeCache_.box;
  ColliderShape s;
  WorldShape(s);
  return narrowphase::ShapeBounds(s);
}

Rigidbody* Collider::AttachedRigidbody() const { return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr; }

bool PhysicsReceivers::Refresh(const GameObject& go, ObjectHandle handle, uint32_t componentsVersion) {
  // The same object (a handle, so never a new one at the old address) with no component added or
  // removed since: the list stands.
  if (owner == handle && version == componentsVersion) return count <= kInline;
  owner = handle;
  version = componentsVersion;
  count = 0;
  for (const auto& c : go.Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      if (count < kInline) behaviours[count] = b;
      ++count;
    }
  return count <= kInline;
}

namespace {
// The object's frame in world space: origin, unit axes and the scale along each. Root objects
// (bullets, most track pieces) read it from their local pose, without building the matrix.
struct Frame {
  Vector3 origin;
  Vector3 axis[3];
  float scale[3];
};

// What of the frame a shape's build reads besides the origin (see ShapeCache::basis).
struct Basis {
  bool root;
  float numbers[9];
};

Basis BasisOf(const Transform& t) {
  Basis b{t.Parent() == nullptr, {}};
  if (b.root) {
    std::memcpy(b.numbers, &t.LocalRotation(), sizeof(Quaternion));
    std::memcpy(b.numbers + 4, &t.LocalScale(), sizeof(Vector3));
  } else {
    const Matrix4& m = t.LocalToWorldMatrix();
    for (int i = 0; i < 3; ++i) std::memcpy(b.numbers + 3 * i, &m[i], sizeof(Vector3));
  }
  return b;
}

Vector3 OriginOf(const Transform& t) { return t.Parent() ? Vector3(t.LocalToWorldMatrix()[3]) : t.LocalPosition(); }

Frame WorldFrame(const Transform& t) {
  Frame f;
  if (!t.Parent()) {
    const glm::mat3 r = glm::mat3_cast(t.LocalRotation());
    const Vector3& s = t.LocalScale();
    f.origin = t.LocalPosition();
    for (int i = 0; i < 3; ++i) {
      f.axis[i] = r[i];
      f.scale[i] = s[i];  // a negative scale mirrors the axis; every shape here is symmetric
    }
    return f;
  }
  const Matrix4& m = t.LocalToWorldMatrix();
  f.origin = Vector3(m[3]);
  for (int i = 0; i < 3; ++i) {
    const Vector3 col(m[i]);
    f.scale[i] = glm::length(col);
    f.axis[i] = f.scale[i] > 1e-12f ? col / f.scale[i] : Vector3(i == 0, i == 1, i == 2);
  }
  return f;
}

// The parts of a shape's centre that the basis alone decides: a local point's terms along the axes.
struct Terms {
  Vector3 centre[3];
  Vector3 core{0, 0, 0};
  Vector3 Centre(const Vector3& origin) const { return origin + centre[0] + centre[1] + centre[2]; }
};

Terms CentreTerms(const Frame& f, const Vector3& local) {
  Terms t;
  for (int i = 0; i < 3; ++i) t.centre[i] = f.axis[i] * (local[i] * f.scale[i]);
  return t;
}

Terms BoxShape(const Frame& f, const Vector3& center, const Vector3& size, ColliderShape& out) {
  const Terms t = CentreTerms(f, center);
  out.kind = ColliderShape::Kind::Box;
  out.center = t.Centre(f.origin);
  for (int i = 0; i < 3; ++i) {
    out.axis[i] = f.axis[i];
    out.half[i] = std::fabs(size[i] * f.scale[i]) * 0.5f;
  }
  return t;
}

Terms SphereShape(const Frame& f, const Vector3& center, float radius, ColliderShape& out) {
  const Terms t = CentreTerms(f, center);
  out.kind = ColliderShape::Kind::Sphere;
  out.center = t.Centre(f.origin);
  out.radius = std::fabs(radius) * std::max({std::fabs(f.scale[0]), std::fabs(f.scale[1]), std::fabs(f.scale[2])});
  return t;
}

Terms CapsuleShape(const Frame& f, const Vector3& center, float radius, float height, int direction,
                   ColliderShape& out) {
  Terms t = CentreTerms(f, center);
  const int d = std::clamp(direction, 0, 2);
  const float radial = std::max(std::fabs(f.scale[(d + 1) % 3]), std::fabs(f.scale[(d + 2) % 3]));
  out.kind = ColliderShape::Kind::Capsule;
  out.center = t.Centre(f.origin);
  out.radius = std::fabs(radius) * radial;
  const float halfCore = std::max(0.0f, std::fabs(height * f.scale[d]) * 0.5f - out.radius);
  t.core = f.axis[d] * halfCore;
  out.a = out.center - t.core;
  out.b = out.center + t.core;
  return t;
}
}  // namespace

void Collider::ComputeShape(uint64_t transformVersion, const ShapeSettings& settings) {
  ShapeCache& c = shapeCache_;
  const Transform& t = *transform();
  const Basis basis = BasisOf(t);
  if (c.valid && c.finite && c.rootBasis == basis.root && std::memcmp(c.basis, basis.numbers, sizeof c.basis) == 0 &&
      std::memcmp(&c.settings, &settings, sizeof settings) == 0) {
    // Moved only: the same sums as a fresh build, on the terms it would compute again.
    c.shape.center = OriginOf(t) + c.centreTerms[0] + c.centreTerms[1] + c.centreTerms[2];
    if (kind_ == ColliderShape::Kind::Capsule) {
      c.shape.a = c.shape.center - c.core;
      c.shape.b = c.shape.center + c.core;
    } else {
      // Everything but the centre is as it was, and was finite: the centre decides, and the box
      // is the old reach around it.
      const Vector3& o = c.shape.center;
      c.finite = std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z);
      if (c.finite) c.box = {o - c.reach, o + c.reach};
      c.transformVersion = transformVersion;
      ++c.revision;
      return;
    }
  } else {
    const Frame f = WorldFrame(t);
    Terms terms;
    switch (kind_) {
      case ColliderShape::Kind::Box:
        terms = BoxShape(f, center, static_cast<const BoxCollider*>(this)->size, c.shape);
        break;
      case ColliderShape::Kind::Sphere:
        terms = SphereShape(f, center, static_cast<const SphereCollider*>(this)->radius, c.shape);
        break;
      case ColliderShape::Kind::Capsule: {
        const auto* capsule = static_cast<const CapsuleCollider*>(this);
        terms = CapsuleShape(f, center, capsule->radius, capsule->height, capsule->direction, c.shape);
        break;
      }
    }
    c.rootBasis = basis.root;
    std::memcpy(c.basis, basis.numbers, sizeof c.basis);
    for (int i = 0; i < 3; ++i) c.centreTerms[i] = terms.centre[i];
    c.core = terms.core;
  }
  c.finite = narrowphase::IsFinite(c.shape);
  if (c.finite && kind_ == ColliderShape::Kind::Capsule) {
    c.box = narrowphase::ShapeBounds(c.shape);
  } else if (c.finite) {
    c.reach = narrowphase::CentredReach(c.shape);
    c.box = {c.shape.center - c.reach, c.shape.center + c.reach};
  }
  c.transformVersion = transformVersion;
  c.settings = settings;
  c.valid = true;
  ++c.revision;
}

void BoxCollider::WorldShape(ColliderShape& out) const { BoxShape(WorldFrame(*transform()), center, size, out); }

void SphereCollider::WorldShape(ColliderShape& out) const { SphereShape(WorldFrame(*transform()), center, radius, out); }

void CapsuleCollider::WorldShape(ColliderShape& out) const {
  CapsuleShape(WorldFrame(*transform()), center, radius, height, direction, out);
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  // Slab test in the box's local space, where it is axis-aligned; distances come back in world units.
  const Matrix4& toWorld = transform()->LocalToWorldMatrix();
  const Matrix4 toLocal = glm::inverse(toWorld);
  const Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1)) - center;
  const Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0));
  const Vector3 half = glm::abs(size) * 0.5f;
  float tNear = -Physics::Infinity, tFar = Physics::Infinity;
  int axis = -1;
  float sign = 1;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -half[a] || o[a] > half[a]) return false;
      continue;
    }
    float t1 = (-half[a] - o[a]) / d[a], t2 = (half[a] - o[a]) / d[a];
    float s = -1;
    if (t1 > t2) std::swap(t1, t2), s = 1;
    if (t1 > tNear) tNear = t1, axis = a, sign = s;
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  if (tFar < 0) return false;
  const float t = tNear >= 0 ? tNear : 0;  // a ray starting inside hits at its origin
  const Vector3 localPoint = o + d * t + center;
  const Vector3 worldPoint = Vector3(toWorld * Vector4(localPoint, 1));
  const float distance = glm::length(worldPoint - ray.origin);
  if (distance > maxDistance) return false;
  Vector3 n{0, 0, 0};
  if (axis >= 0 && tNear >= 0) n[axis] = sign;
  else n = -ray.direction;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.point = worldPoint;
  hit.normal = axis >= 0 && tNear >= 0 ? glm::normalize(Vector3(glm::transpose(toLocal) * Vector4(n, 0))) : n;
  hit.distance = distance;
  return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  ColliderShape shape;
  WorldShape(shape);  // the same sphere that contacts use
  const Vector3 c = shape.center;
  const float r = shape.radius;
  const Vector3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  const float sq = std::sqrt(disc);
  float t = -b - sq;
  if (t < 0) t = -b + sq < 0 ? -1 : 0;  // inside the sphere: hit at the origin
  if (t < 0 || t > maxDistance) return false;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.point = ray.GetPoint(t);
  hit.normal = t > 0 ? glm::normalize(hit.point - c) : -ray.direction;
  hit.distance = t;
  return true;
}

bool CapsuleCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  ColliderShape s;
  WorldShape(s);
  const float r = s.radius;
  const Vector3 o = ray.origin, n = ray.direction;
  auto finish = [&](float t) {
    if (t > maxDistance) return false;
    hit.collider = const_cast<CapsuleCollider*>(this);
    hit.point = ray.GetPoint(t);
    const Vector3 out = hit.point - narrowphase::ClosestOnSegment(s.a, s.b, hit.point);
    hit.normal = t > 0 && glm::dot(out, out) > 1e-12f ? glm::normalize(out) : -ray.direction;
    hit.distance = t;
    return true;
  };
  const Vector3 fromCore = o - narrowphase::ClosestOnSegment(s.a, s.b, o);
  if (glm::dot(fromCore, fromCore) <= r * r) return finish(0);  // a ray starting inside hits at its origin
  float best = Physics::Infinity;
  // The side: the infinite cylinder around the core, kept where it lies between the ends.
  const Vector3 d = s.b - s.a, m = o - s.a;
  const float dd = glm::dot(d, d), md = glm::dot(m, d), nd = glm::dot(n, d);
  const float a = dd - nd * nd, b = dd * glm::dot(m, n) - nd * md, c = dd * (glm::dot(m, m) - r * r) - md * md;
  if (dd > 1e-12f && std::fabs(a) > 1e-12f) {
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float t = (-b - std::sqrt(disc)) / a;
      const float along = md + t * nd;
      if (t >= 0 && along >= 0 && along <= dd) best = t;
    }
  }
  // The end caps.
  for (const Vector3& e : {s.a, s.b}) {
    const Vector3 oc = o - e;
    const float bb = glm::dot(oc, n), cc = glm::dot(oc, oc) - r * r, disc = bb * bb - cc;
    if (disc < 0) continue;
    const float t = -bb - std::sqrt(disc);
    if (t >= 0 && t < best) best = t;
  }
  return best < Physics::Infinity && finish(best);
}

}  // namespace engine
