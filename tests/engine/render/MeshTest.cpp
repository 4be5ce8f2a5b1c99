// Procedural meshes: closed primitives wind outwards (what back-face culling keeps), their normals
// agree with their faces, and combining parts keeps every triangle and colour.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Checks generated meshes through their public vertex and index arrays, then the sharing of meshes
// and the state of materials. The geometry tests walk the index list three at a time and compare
// each triangle's cross product with a direction known to point outwards. The sharing test
// compares pointers, so it proves that one object is handed out rather than an equal copy. The
// material test follows one material through colour changes and compares it with a copy, by look
// and by hash.
TEST(MeshTest, PrimitivesWindOutwardsWithMatchingNormals) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 extent;  // expected half size of the bounds
  } cases[] = {
      {"box", Mesh::Box({2, 4, 6}), {1, 2, 3}},
      {"sphere", Mesh::Sphere(0.5f), {0.5f, 0.5f, 0.5f}},
      {"flat sphere", Mesh::Sphere(1, 8, 6, Mesh::Shading::Flat), {1, 1, 1}},
      {"capsule", Mesh::Capsule(0.5f, 2), {0.5f, 1, 0.5f}},
      {"cylinder", Mesh::Cylinder(0.5f, 2), {0.5f, 1, 0.5f}},
      {"cone", Mesh::Cone(0.5f, 1), {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_GT(m.TriangleCount(), 0u);
    const Vector3 half = (m.BoundsMax() - m.BoundsMin()) * 0.5f;
    // The slack leaves room for round shapes made of flat segments, whose vertices may fall just
    // short of the true radius.
    EXPECT_NEAR(half.x, c.extent.x, 2e-2f);
    EXPECT_NEAR(half.y, c.extent.y, 2e-2f);
    EXPECT_NEAR(half.z, c.extent.z, 2e-2f);
    int inward = 0, disagree = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &v = m.vertices[m.indices[t + 2]];
      // The cross product follows the winding order, so swapping two indices would turn it round.
      const Vector3 face = glm::cross(b.position - a.position, v.position - a.position);
      if (glm::length(face) < 1e-7f) continue;  // the collapsed triangles at a pole
      const Vector3 centroid = (a.position + b.position + v.position) / 3.0f;
      // These shapes are convex, so an outward face must point away from the centre of the bounds.
      // Zero counts as a fault too.
      if (glm::dot(face, centroid - m.BoundsCenter()) <= 0) ++inward;
      if (glm::dot(face, a.normal + b.normal + v.normal) <= 0) ++disagree;
    }
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(disagree, 0);
  }
}

TEST(MeshTest, PlaneAndQuadFaceUpAndTowardsTheCamera) {
  for (auto& [mesh, facing] : {std::pair{Mesh::Plane(2, 2, 3), Vector3(0, 1, 0)}, std::pair{Mesh::Quad(), Vector3(0, 0, -1)}}) {
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const Vector3 a = mesh->vertices[mesh->indices[t]].position, b = mesh->vertices[mesh->indices[t + 1]].position,
                    c = mesh->vertices[mesh->indices[t + 2]].position;
      // The strict comparison also fails a triangle with no area, whose cross product is zero.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), facing), 0);
    }
  }
}

TEST(MeshTest, CombinedMeshKeepsPartsPlacesAndColoursThem) {
  const auto box = Mesh::Box();
  const auto ball = Mesh::Sphere(0.5f, 8, 6);
  // A scale of -1 in x turns triangles inside out unless their index order is reversed as well.
  const auto mirrored = Mesh::Place({0, 0, 0}, {0, 0, 0}, {-1, 1, 1});
  const auto combined = Mesh::Combine({{box, Mesh::Place({0, 2, 0})}, {ball, mirrored, {1, 0, 0, 1}}});
  EXPECT_EQ(combined->TriangleCount(), box->TriangleCount() + ball->TriangleCount());
  // The default box reaches 0.5 above its centre, so raised by 2 it tops out at 2.5, well above
  // the ball.
  EXPECT_NEAR(combined->BoundsMax().y, 2.5f, 1e-5f);
  // Parts are laid down in the order given, so the last vertex is the ball's and carries the
  // ball's colour.
  EXPECT_EQ(combined->vertices.back().color, Color(1, 0, 0, 1));
  // The mirrored part still winds outwards.
  const size_t first = box->indices.size();
  for (size_t t = first; t < combined->indices.size(); t += 3) {
    const Vector3 a = combined->vertices[combined->indices[t]].position, b = combined->vertices[combined->indices[t + 1]].position,
                  c = combined->vertices[combined->indices[t + 2]].position;
    const Vector3 face = glm::cross(b - a, c - a);
    if (glm::length(face) > 1e-7f) {
      // The ball stays centred on the origin, so a triangle's centroid is itself the outward
      // direction.
      EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0);
    }
  }
}

// Pieces placed many times share one mesh per size; a different size must never get another's.
TEST(MeshTest, SharedPrimitivesAreOnePerSizeAndMatchTheirBuilders) {
  const MeshPtr box = Mesh::SharedBox({2, 0.3f, 1});
  EXPECT_EQ(Mesh::SharedBox({2, 0.3f, 1}), box);
  // Only the depth differs, so every dimension has to count when a shared mesh is looked up.
  EXPECT_NE(Mesh::SharedBox({2, 0.3f, 1.5f}), box);
  const auto fresh = Mesh::Box({2, 0.3f, 1});
  ASSERT_EQ(box->vertices.size(), fresh->vertices.size());
  for (size_t i = 0; i < fresh->vertices.size(); ++i) EXPECT_EQ(box->vertices[i].position, fresh->vertices[i].position);
  EXPECT_EQ(box->indices, fresh->indices);

  const MeshPtr post = Mesh::SharedCylinder(0.2f, 1.6f, 10);
  EXPECT_EQ(Mesh::SharedCylinder(0.2f, 1.6f, 10), post);
  // The segment count and the shading tell meshes apart as well as the size does.
  EXPECT_NE(Mesh::SharedCylinder(0.2f, 1.6f, 12), post);
  EXPECT_NE(Mesh::SharedCylinder(0.2f, 1.6f, 10, Mesh::Shading::Flat), post);
  EXPECT_EQ(post->TriangleCount(), Mesh::Cylinder(0.2f, 1.6f, 10)->TriangleCount());

  // Kinds keep apart meshes made from the same numbers, and a shared mesh may be made of others.
  const MeshPtr line = Mesh::Shared("TestLine", {4}, [] { return Mesh::Combine({{Mesh::SharedBox({4, 0.1f, 1})}}); });
  const MeshPtr banner = Mesh::Shared("TestBanner", {4}, [] { return Mesh::Box({4.7f, 0.7f, 0.15f}); });
  EXPECT_NE(line, banner);
  // This builder returns null, so getting the first mesh back shows that the stored one wins over
  // a new build.
  EXPECT_EQ(Mesh::Shared("TestLine", {4}, [] { return MeshPtr(); }), line);
}

TEST(MaterialTest, NamedColoursDefaultsAndBatchingLook) {
  Material m({1, 0, 0, 1});
  EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 1));
  // The shadow colour has not been set here, so the default is what comes back.
  EXPECT_EQ(m.GetColor(Material::kShadowName), Material::kDefaultShadow);
  const uint32_t v = m.Version();
  m.SetColor("_HColor", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_GT(m.Version(), v);
  EXPECT_EQ(m.GetColor("_HColor"), Color(0.5f, 0.5f, 0.5f, 1));
  Material copy = m;
  EXPECT_TRUE(copy.SameLook(m));
  EXPECT_EQ(copy.StateHash(), m.StateHash());
  copy.SetColor("_SColor", {0, 0, 0, 1});
  EXPECT_FALSE(copy.SameLook(m));
  EXPECT_NE(copy.StateHash(), m.StateHash());
  EXPECT_FALSE(m.IsTransparent());
  // Without a name, SetColor changes the main colour; its alpha of 0.5 is what makes the material
  // transparent.
  m.SetColor({1, 0, 0, 0.5f});
  EXPECT_TRUE(m.IsTransparent());
}

}  // namespace
}  // namespace engine
