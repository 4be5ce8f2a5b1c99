#pragma once
// Triangle meshes: procedural primitives (box, sphere, capsule, cylinder, cone, plane, quad) and
// meshes combined from parts. A mesh is shared by every renderer that draws it; objects that
// share a mesh and a material are drawn together in one instanced call.
//
// Conventions: primitives are centred on the origin (a plane lies in x-z facing +y, a quad in
// x-y facing -z, towards a camera that looks along +z); round shapes stand along +y. Triangles
// wind so that the right-hand cross product of their edges points outwards.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

using Color = glm::vec4;

struct Vertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0, 0};
  Color color{1, 1, 1, 1};  // multiplies the material's colours
};

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

class Mesh {
 public:
  enum class Shading { Smooth, Flat };

  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  /// Unique for the run, never reused (the renderer keys its GPU copies by it).
  uint64_t Id() const { return id_; }
  /// Changes whenever MarkChanged is called; the renderer uploads again when it moves.
  uint32_t Version() const { return version_; }
  /// Call after editing vertices or indices: recomputes the bounds and asks for a new upload.
  void MarkChanged();
  /// Call after rewriting vertices in place with the indices untouched (a mesh posed every
  /// frame): recomputes the bounds; the renderer rewrites its vertex buffer in place while the
  /// vertex count stays the same, and keeps its index buffer.
  void MarkVerticesChanged();
  /// Changes whenever MarkChanged is called (not MarkVerticesChanged).
  uint32_t IndexVersion() const { return indexVersion_; }
  /// Box around the vertices.
  Vector3 BoundsMin() const { return boundsMin_; }
  Vector3 BoundsMax() const { return boundsMax_; }
  /// Radius of a sphere around BoundsCenter() that holds every vertex.
  float BoundingRadius() const { return radius_; }
  Vector3 BoundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }
  size_t TriangleCount() const { return indices.size() / 3; }

  /// Splits shared vertices so every triangle has its own face normal (the faceted low-poly look).
  void Flatten();
  /// Smooth normals from the faces around each vertex.
  void RecalculateNormals();
  /// Every vertex colour set to `color`.
  void SetColor(const Color& color);

  // Primitives. Each call builds a new mesh; Primitive() hands out shared unit meshes.
  static std::shared_ptr<Mesh> Box(const Vector3& size = {1, 1, 1});
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16, Shading shading = Shading::Smooth);
  /// Total height includes the two half-sphere caps.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24, Shading shading = Shading::Smooth);
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24, Shading shading = Shading::Smooth);
  static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
  static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

  /// The same mesh as Box(size) or Cylinder(...), made once per process on first use and shared
  /// read-only by every run: for pieces that are placed many times at a few sizes.
  static MeshPtr SharedBox(const Vector3& size);
  static MeshPtr SharedCylinder(float radius, float height, int segments, Shading shading = Shading::Smooth);
  /// The mesh `make()` builds, made once per process on first use and shared read-only by every
  /// run. `kind` and up to four `values` must name everything the mesh is made from (values are
  /// compared bit for bit).
  static MeshPtr Shared(const char* kind, std::initializer_list<float> values, const std::function<MeshPtr()>& make);

  /// One part of a combined mesh: a mesh placed by `transform`, its vertex colours times `color`.
  struct Part {
    MeshPtr mesh;
    Matrix4 transform{1.0f};
    Color color{1, 1, 1, 1};
  };
  static std::shared_ptr<Mesh> Combine(const std::vector<Part>& parts);
  /// Matrix from position, Euler angles (degrees) and scale, for parts.
  static Matrix4 Place(const Vector3& position, const Vector3& eulerDegrees = {0, 0, 0}, const Vector3& scale = {1, 1, 1});

  enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };
  /// The shared unit-sized primitive of a kind (a 1×1×1 box, a sphere of diameter 1, a capsule
  /// 2 high, a cylinder 2 high, a cone 1 high, a 10×10 plane, a 1×1 quad).
  static MeshPtr Primitive(PrimitiveType type);

 private:
  uint64_t id_;
  uint32_t version_ = 1;
  uint32_t indexVersion_ = 1;
  void RecomputeBounds();
  Vector3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
  float radius_ = 0;
};

}  // namespace engine
