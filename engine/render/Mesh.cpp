/*
 * Builds triangle meshes on the CPU and keeps shared ones for reuse. A primitive is laid down as
 * grids and discs with no care for winding; an orienting pass then turns the triangles that face
 * the wrong way, and a last step splits vertices if flat shading is asked for and sets bounds and
 * versions. Code that edits the vertex or index lists directly has to follow with one of the two
 * Mark calls, or bounds and versions go stale. Two caches sit on top: one per run for the default
 * primitives, and one per process, behind a lock, for meshes named by a kind and numbers.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/RunState.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Meshes may be shared between runs (content's cached models), so ids are unique in the process.
uint64_t NextMeshId() {
  // Relaxed order is enough, as only the uniqueness of the number matters and no other data is
  // published through it. Counting starts at 1, so 0 is not handed out first.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The run's primitive meshes, made on first use.
struct PrimitiveCache {
  // Indexed by the value of PrimitiveType, so the size must grow with that enum.
  std::array<MeshPtr, 7> meshes;
};

// The cross product of two edges of the triangle whose first index is at `t`. Its direction is the
// side the winding faces and its length is twice the area, which callers use for weighting and for
// finding empty triangles.
Vector3 FaceCross(const Mesh& m, size_t t) {
  const Vector3& a = m.vertices[m.indices[t]].position;
  const Vector3& b = m.vertices[m.indices[t + 1]].position;
  const Vector3& c = m.vertices[m.indices[t + 2]].position;
  return glm::cross(b - a, c - a);
}

/// Turns every triangle whose face points against `outward(centroid)` around.
template <class Fn>
void Orient(Mesh& m, Fn&& outward) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vector3 centroid = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                              m.vertices[m.indices[t + 2]].position) / 3.0f;
    // Swapping two corners reverses the winding and leaves the vertices and their normals alone. A
    // triangle without area gives a dot product of 0 and stays as it is.
    if (glm::dot(FaceCross(m, t), outward(centroid)) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

/// Convex shapes: outward is away from the middle of the vertices.
void OrientConvex(Mesh& m) {
  // The mean of the vertices need not be the exact centre. Seam columns count twice and pull it
  // sideways, but it stays inside a convex solid, which is all the test needs.
  Vector3 mid{0, 0, 0};
  for (const Vertex& v : m.vertices) mid += v.position;
  mid /= static_cast<float>(std::max<size_t>(1, m.vertices.size()));
  Orient(m, [&](const Vector3& c) { return c - mid; });
}

uint32_t Add(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
  m.vertices.push_back({p, n, uv, {1, 1, 1, 1}});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

void QuadIdx(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  Tri(m, a, b, c);
  Tri(m, a, c, d);
}

/// A grid of rows x columns vertices from `point(u, v)` (u, v in 0..1) stitched into quads.
template <class Fn>
void Grid(Mesh& m, int rows, int cols, Fn&& point) {
  // Indices are offset by what the mesh already holds, so several grids can be added to one mesh.
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Both loops run to the end value, giving (rows + 1) x (cols + 1) vertices. On a round shape the
  // first and last columns share positions but keep u = 0 and u = 1, so the texture does not run
  // backwards across the last segment.
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      const float u = static_cast<float>(c) / static_cast<float>(cols), v = static_cast<float>(r) / static_cast<float>(rows);
      Vector3 p, n;
      point(u, v, p, n);
      Add(m, p, n, {u, v});
    }
  const uint32_t stride = static_cast<uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // With 2 columns the stride is 3, so the cell at r = 1, c = 0 starts at vertex 3 and its
      // quad is 3, 4, 7, 6.
      const uint32_t i = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
      QuadIdx(m, i, i + 1, i + stride + 1, i + stride);
    }
}

/// A flat disc of `segments` at height y, facing `up` (+1) or down (-1).
void Disc(Mesh& m, float radius, float y, int segments, float up) {
  // The disc has vertices of its own, so its vertical normals do not blend with the side it
  // closes. The winding is the same for both values of `up` and faces down; a top disc relies on
  // the caller's orienting pass.
  const uint32_t centre = Add(m, {0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Add(m, {radius * std::cos(a), y, radius * std::sin(a)}, {0, up, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s) Tri(m, centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

// Flattening replaces the vertex list, so it has to come before the bounds are computed.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, Mesh::Shading shading) {
  if (shading == Mesh::Shading::Flat) m->Flatten();
  m->MarkChanged();
  return m;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
// A copy is a mesh of its own: it takes a new id and starts again at version 1. The bounds can be
// copied because they depend on the vertices alone.
Mesh::Mesh(const Mesh& o)
    : vertices(o.vertices), indices(o.indices), id_(NextMeshId()), boundsMin_(o.boundsMin_), boundsMax_(o.boundsMax_), radius_(o.radius_) {}
// Assignment keeps this mesh's id and raises both versions instead, so whoever holds data under
// that id can tell it is out of date.
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    vertices = o.vertices;
    indices = o.indices;
    MarkChanged();
  }
  return *this;
}

void Mesh::MarkChanged() {
  ++version_;
  ++indexVersion_;
  RecomputeBounds();
}

void Mesh::MarkVerticesChanged() {
  ++version_;
  RecomputeBounds();
}

void Mesh::RecomputeBounds() {
  if (vertices.empty()) {
    boundsMin_ = boundsMax_ = {0, 0, 0};
    radius_ = 0;
    return;
  }
  boundsMin_ = boundsMax_ = vertices[0].position;
  for (const Vertex& v : vertices) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
  // The centre is derived from the box corners, so they must be final here. The radius is the
  // farthest vertex from that centre, not half the box diagonal: a 1x1x1 box gives sqrt(0.75),
  // about 0.866, but a sphere gives less than its box would.
  const Vector3 c = BoundsCenter();
  float r2 = 0;
  for (const Vertex& v : vertices) r2 = std::max(r2, glm::dot(v.position - c, v.position - c));
  radius_ = std::sqrt(r2);
}

// Gives each triangle three vertices of its own, keeping their uv and colour. A default sphere
// goes from 25 x 17 = 425 vertices to 24 x 16 x 2 x 3 = 2304. Versions and bounds are not touched,
// so a caller has to use MarkChanged afterwards.
void Mesh::Flatten() {
  std::vector<Vertex> flat;
  flat.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    Vector3 n = FaceCross(*this, t);
    const float len = glm::length(n);
    // A triangle without area, such as those at a sphere's poles, has no direction; up is used
    // instead of dividing by zero.
    n = len > 0 ? n / len : Vector3(0, 1, 0);
    for (int k = 0; k < 3; ++k) {
      Vertex v = vertices[indices[t + static_cast<size_t>(k)]];
      v.normal = n;
      flat.push_back(v);
    }
  }
  vertices.swap(flat);
  // The new vertices were written in index order, so the index list becomes 0, 1, 2 and so on.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
}

// Sums the face cross products at each vertex and normalises the result. Vertices at the same
// position are not merged, so a seam or a hard edge with doubled vertices stays visible. A vertex
// no face uses ends up pointing up.
void Mesh::RecalculateNormals() {
  for (Vertex& v : vertices) v.normal = {0, 0, 0};
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vector3 n = FaceCross(*this, t);  // area-weighted
    for (int k = 0; k < 3; ++k) vertices[indices[t + static_cast<size_t>(k)]].normal += n;
  }
  for (Vertex& v : vertices) {
    const float len = glm::length(v.normal);
    v.normal = len > 0 ? v.normal / len : Vector3(0, 1, 0);
  }
}

void Mesh::SetColor(const Color& color) {
  for (Vertex& v : vertices) v.color = color;
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
  auto m = std::make_shared<Mesh>();
  const Vector3 h = size * 0.5f;
  // Each face: its normal, and the right and up directions of a viewer outside looking at it.
  struct Face {
    Vector3 n, r, u;
  };
  const std::array<Face, 6> faces{{
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
  }};
  // Four vertices per face, 24 in all, because each corner needs three different normals.
  m->vertices.reserve(4 * faces.size());
  m->indices.reserve(6 * faces.size());
  for (const Face& f : faces) {
    // Products are taken per component. For size (2, 4, 6), h is (1, 2, 3), so the +x face has
    // centre (1, 0, 0), right (0, 0, 3) and up (0, 2, 0), and its first corner is (1, -2, -3).
    const Vector3 c = f.n * h, r = f.r * h, u = f.u * h;
    const uint32_t a = Add(*m, c - r - u, f.n, {0, 0});
    const uint32_t b = Add(*m, c + r - u, f.n, {1, 0});
    const uint32_t d = Add(*m, c + r + u, f.n, {1, 1});
    const uint32_t e = Add(*m, c - r + u, f.n, {0, 1});
    QuadIdx(*m, a, b, d, e);
  }
  OrientConvex(*m);
  return Finish(m, Shading::Smooth);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings, Shading shading) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  Grid(*m, rings, segments, [&](float u, float v, Vector3& p, Vector3& n) {
    // v = 0 is the bottom pole and v = 1 the top. The point on the unit sphere serves as the
    // normal, and scaled by the radius as the position.
    const float theta = kPi * (1 - v), phi = 2 * kPi * u;
    n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = n * radius;
  });
  OrientConvex(*m);
  return Finish(m, shading);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  // Half the length of the straight part: the defaults give 2 x 0.5 - 0.5 = 0.5, so the top is at
  // 0.5 + 0.5 = 1. A height below the diameter is clamped to 0 and yields a plain sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  // Two hemispheres; the band between their equators is the cylinder.
  for (int hemi = 0; hemi < 2; ++hemi) {
    const float sign = hemi == 0 ? 1.0f : -1.0f;
    Grid(*m, rings, segments, [&](float u, float v, Vector3& p, Vector3& n) {
      // The upper half runs from the equator to the top pole, the lower from the bottom pole to
      // the equator. Normals at both equators are horizontal like the band's, so the joins shade
      // smoothly.
      const float theta = hemi == 0 ? kPi * 0.5f * (1 - v) : kPi * 0.5f + kPi * 0.5f * (1 - v);
      const float phi = 2 * kPi * u;
      n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      p = n * radius + Vector3(0, sign * half, 0);
    });
  }
  Grid(*m, 1, segments, [&](float u, float v, Vector3& p, Vector3& n) {
    const float phi = 2 * kPi * u;
    n = {std::cos(phi), 0, std::sin(phi)};
    p = n * radius + Vector3(0, -half + 2 * half * v, 0);
  });
  OrientConvex(*m);
  return Finish(m, Shading::Smooth);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, Shading shading) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  Grid(*m, 1, segments, [&](float u, float v, Vector3& p, Vector3& n) {
    const float phi = 2 * kPi * u;
    n = {std::cos(phi), 0, std::sin(phi)};
    p = {radius * n.x, -h + height * v, radius * n.z};
  });
  Disc(*m, radius, h, segments, 1);
  Disc(*m, radius, -h, segments, -1);
  OrientConvex(*m);
  return Finish(m, shading);
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments, Shading shading) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // Tilts the side normal upwards so it is perpendicular to the slope. With radius 0.5 and height
  // 1 the normal is (1, 0.5) before scaling and the way down the side (0.5, -1), whose dot product
  // is 0. The lower limit avoids dividing by a zero height.
  const float slope = radius / std::max(height, 1e-6f);
  Grid(*m, 1, segments, [&](float u, float v, Vector3& p, Vector3& n) {
    const float phi = 2 * kPi * u;
    n = glm::normalize(Vector3(std::cos(phi), slope, std::sin(phi)));
    const float r = radius * (1 - v);
    p = {r * std::cos(phi), -h + height * v, r * std::sin(phi)};
  });
  Disc(*m, radius, -h, segments, -1);
  // The apex row collapses to one point, so its triangles have no area; drop them.
  std::vector<uint32_t> kept;
  for (size_t t = 0; t + 2 < m->indices.size(); t += 3)
    if (glm::length(FaceCross(*m, t)) > 1e-9f) kept.insert(kept.end(), m->indices.begin() + static_cast<long>(t), m->indices.begin() + static_cast<long>(t) + 3);
  m->indices.swap(kept);
  OrientConvex(*m);
  return Finish(m, shading);
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
  auto m = std::make_shared<Mesh>();
  subdivisions = std::max(1, subdivisions);
  Grid(*m, subdivisions, subdivisions, [&](float u, float v, Vector3& p, Vector3& n) {
    p = {(u - 0.5f) * width, 0, (v - 0.5f) * depth};
    n = {0, 1, 0};
  });
  // A flat sheet has no inside: the direction from its middle to a triangle lies in the sheet, so
  // OrientConvex would turn nothing. A fixed direction is given instead.
  Orient(*m, [](const Vector3&) { return Vector3(0, 1, 0); });
  return Finish(m, Shading::Smooth);
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  Grid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& n) {
    p = {(u - 0.5f) * width, (v - 0.5f) * height, 0};
    n = {0, 0, -1};
  });
  Orient(*m, [](const Vector3&) { return Vector3(0, 0, -1); });
  return Finish(m, Shading::Smooth);
}

std::shared_ptr<Mesh> Mesh::Combine(const std::vector<Part>& parts) {
  auto m = std::make_shared<Mesh>();
  size_t vertexCount = 0, indexCount = 0;
  for (const Part& part : parts)
    if (part.mesh) vertexCount += part.mesh->vertices.size(), indexCount += part.mesh->indices.size();
  m->vertices.reserve(vertexCount);
  m->indices.reserve(indexCount);
  for (const Part& part : parts) {
    if (!part.mesh) continue;
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0), which still meets the stretched surface
    // direction (2, -1, 0) at a right angle.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
    for (const Vertex& v : part.mesh->vertices) {
      Vertex out = v;
      out.position = Vector3(part.transform * Vector4(v.position, 1));
      const Vector3 n = normalMatrix * v.normal;
      out.normal = glm::length(n) > 0 ? glm::normalize(n) : v.normal;
      out.color = v.color * part.color;
      m->vertices.push_back(out);
    }
    // A mirroring placement turns faces inside out; swap the winding back.
    const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
    for (size_t t = 0; t + 2 < part.mesh->indices.size(); t += 3) {
      const uint32_t a = part.mesh->indices[t], b = part.mesh->indices[t + 1], c = part.mesh->indices[t + 2];
      if (mirrored) Tri(*m, base + a, base + c, base + b);
      else Tri(*m, base + a, base + b, base + c);
    }
  }
  m->MarkChanged();
  return m;
}

Matrix4 Mesh::Place(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale) {
  // Applied from right to left: scale, then rotation, then translation, so the position is not
  // scaled or turned.
  return glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(math::Euler(eulerDegrees)) * glm::scale(Matrix4(1.0f), scale);
}

namespace {

// What a shared mesh is: its kind and the numbers it is made from, floats by their bits (so -0
// and 0 are told apart, as the meshes they make may be).
struct SharedKey {
  std::string kind;
  std::array<uint32_t, 4> values{};
  // Unused values stay 0, so the count is what tells {1} from {1, 0}.
  size_t count = 0;
  // Written out: the browser build's library has no three-way comparison for strings.
  bool operator<(const SharedKey& o) const { return std::tie(kind, values, count) < std::tie(o.kind, o.values, o.count); }
};

}  // namespace

MeshPtr Mesh::Shared(const char* kind, std::initializer_list<float> values, const std::function<MeshPtr()>& make) {
  static std::mutex guard;
  static std::map<SharedKey, MeshPtr> made;
  SharedKey key{kind, {}, values.size()};
  if (values.size() > key.values.size()) throw std::invalid_argument(std::string("Mesh::Shared: too many values for '") + kind + "'");
  std::transform(values.begin(), values.end(), key.values.begin(), [](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  });
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (auto it = made.find(key); it != made.end()) return it->second;
  }
  // Made outside the lock, as a mesh may be made of other shared ones. Two runs making the same
  // mesh at once both make it; the first one kept is the one every caller gets.
  MeshPtr mesh = make();
  const std::lock_guard<std::mutex> lock(guard);
  // If another thread stored this key meanwhile, try_emplace keeps the stored mesh and the one
  // made here is dropped. If make() throws, nothing is stored and a later call tries again.
  return made.try_emplace(std::move(key), std::move(mesh)).first->second;
}

MeshPtr Mesh::SharedBox(const Vector3& size) {
  return Shared("Box", {size.x, size.y, size.z}, [&] { return Box(size); });
}

MeshPtr Mesh::SharedCylinder(float radius, float height, int segments, Shading shading) {
  // The key holds the segment count as passed, before Cylinder raises it to 3, so 2 and 3 give
  // equal meshes under separate keys.
  return Shared("Cylinder", {radius, height, static_cast<float>(segments), shading == Shading::Flat ? 1.0f : 0.0f},
                [&] { return Cylinder(radius, height, segments, shading); });
}

MeshPtr Mesh::Primitive(PrimitiveType type) {
  // A reference into the cache, so the assignments below also store the mesh for the next call.
  MeshPtr& slot = RunLocal<PrimitiveCache>().meshes[static_cast<size_t>(type)];
  if (slot) return slot;
  switch (type) {
    case PrimitiveType::Box: slot = Box(); break;
    case PrimitiveType::Sphere: slot = Sphere(); break;
    case PrimitiveType::Capsule: slot = Capsule(); break;
    case PrimitiveType::Cylinder: slot = Cylinder(); break;
    case PrimitiveType::Cone: slot = Cone(); break;
    case PrimitiveType::Plane: slot = Plane(); break;
    case PrimitiveType::Quad: slot = Quad(); break;
  }
  return slot;
}

}  // namespace engine
