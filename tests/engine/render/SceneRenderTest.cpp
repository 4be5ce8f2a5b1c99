// The 3D pass, rendered offscreen: objects land where the camera's projection says, toon shading
// picks the highlight and shadow colours by the light, and instancing keeps the number of draw
// calls to the number of (mesh, material) groups.

#include <cmath>

#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

using P = Mesh::PrimitiveType;

TEST_F(RenderTest, ObjectAppearsWhereTheCameraPutsIt) {
  // Each case: a camera pose and a red box somewhere in view. The box's centre must be red, and
  // the mirror image of that pixel (a handedness or flipped-readback fault) must not be.
  // `side` is where the box must show, worked out by hand: +1 right of centre, -1 left.
  struct Case {
    Vector3 camera, target, box;
    int side;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {2.5f, 1.2f, 10}, +1},
      {{0, 0, 0}, {0, 0, 1}, {-2.5f, -1.5f, 8}, -1},
      {{0, 8, -8}, {0, 0, 4}, {1.5f, 0, 4}, +1},
      {{6, 2, 0}, {0, 0, 0}, {0, 0, 1.5f}, +1},  // looking along -x, +z is on the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "box at " << c.box.x << "," << c.box.y << "," << c.box.z);
    Camera* cam = MakeCamera(c.camera, c.target);
    GameObject* box = MakeSolid(Mesh::Primitive(P::Box), Unlit({1, 0, 0, 1}), c.box);
    const Frame f = Draw();
    const Vector3 s = cam->WorldToScreenPoint(c.box);
    ASSERT_GT(s.z, 0);
    EXPECT_EQ(s.x > f.width / 2.0f ? 1 : -1, c.side);
    EXPECT_TRUE(Near(f.At(Vector2(s)), {1, 0, 0, 1})) << Describe(f.At(Vector2(s)));
    const Vector2 mirror{f.width - 1 - s.x, f.height - 1 - s.y};
    EXPECT_TRUE(Near(f.At(mirror), kBackground)) << Describe(f.At(mirror));
    GameObject::DestroyImmediate(box);
    GameObject::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(RenderTest, ToonShadingUsesHighlightOnTheLitSideAndShadowOnTheOther) {
  RenderSettings::Current().lightDirection = {1, 0, 0};  // light travels to +x: the -x side is lit
  RenderSettings::Current().rimStrength = 0;
  MakeCamera({0, 0, -6}, {0, 0, 0});
  const Color main{0.8f, 0.6f, 0.4f, 1}, high{1.0f, 1.0f, 0.5f, 1}, shadow{0.25f, 0.5f, 1.0f, 1};
  MakeSolid(Mesh::Sphere(1.5f, 32, 24), Material::Toon(main, high, shadow), {0, 0, 0});
  const Frame f = Draw();
  // Sample a third of the way in from each side of the sphere's outline, on the equator.
  const Color lit = f.At(f.width / 2 - 18, f.height / 2), dark = f.At(f.width / 2 + 18, f.height / 2);
  EXPECT_TRUE(Near(lit, main * high)) << Describe(lit);
  EXPECT_TRUE(Near(dark, main * shadow)) << Describe(dark);
}

TEST_F(RenderTest, BackFacesAreCulledAndFrontFacesKept) {
  // From outside, a box shows its front faces; from inside it shows nothing (all back faces).
  MakeCamera({0, 0, 0}, {0, 0, 1});
  GameObject* box = MakeSolid(Mesh::Primitive(P::Box), Unlit({0, 1, 0, 1}), {0, 0, 5});
  EXPECT_TRUE(Near(Draw().At(80, 60), {0, 1, 0, 1}));
  box->transform()->SetPosition({0, 0, 0});
  box->transform()->SetLocalScale({4, 4, 4});
  EXPECT_TRUE(Near(Draw().At(80, 60), kBackground));
}

TEST_F(RenderTest, DrawCallsGrowWithGroupsNotWithObjects) {
  MakeCamera({0, 30, -30}, {0, 0, 0});
  const MeshPtr box = Mesh::Primitive(P::Box), ball = Mesh::Primitive(P::Sphere);
  const MaterialPtr red = Material::Create({1, 0, 0, 1});
  auto place = [&](int i, MeshPtr mesh, MaterialPtr mat) {
    MakeSolid(std::move(mesh), std::move(mat), {static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) - 5});
  };
  for (int i = 0; i < 10; ++i) place(i, box, red);
  Draw();
  const int baseline = Stats().drawCalls;
  EXPECT_EQ(Stats().meshGroups, 1);
  for (int i = 10; i < 200; ++i) place(i, box, red);
  Draw();
  EXPECT_EQ(Stats().drawCalls, baseline);
  EXPECT_EQ(Stats().meshInstances, 200);
  // A second mesh and a second material each add a group; a material that only looks the same
  // (a per-object copy, as game rules make them) batches with the first.
  for (int i = 200; i < 220; ++i) place(i, ball, red);
  for (int i = 220; i < 240; ++i) place(i, box, Material::Create({0, 0, 1, 1}));
  for (int i = 240; i < 260; ++i) place(i, box, Material::Create({1, 0, 0, 1}));
  Draw();
  EXPECT_EQ(Stats().meshGroups, 3);
  EXPECT_EQ(Stats().drawCalls, baseline + 2);
}

TEST_F(RenderTest, ObjectsOutsideTheViewAreCulled) {
  MakeCamera({0, 0, 0}, {0, 0, 1});
  const MaterialPtr m = Unlit({1, 1, 1, 1});
  MakeSolid(Mesh::Primitive(P::Box), m, {0, 0, 5});
  MakeSolid(Mesh::Primitive(P::Box), m, {0, 0, -5});   // behind
  MakeSolid(Mesh::Primitive(P::Box), m, {40, 0, 5});   // far to the right
  Draw();
  EXPECT_EQ(Stats().meshInstances, 1);
  EXPECT_EQ(Stats().culled, 2);
}

TEST_F(RenderTest, SkyGradientRunsFromHorizonUpToTopAndDownToBottom) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1}, 90);
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->skyHorizonColor = {1, 1, 1, 1};
  cam->skyTopColor = {0, 0, 1, 1};
  cam->skyBottomColor = {1, 0, 0, 1};
  const Frame f = Draw();
  EXPECT_TRUE(Near(f.At(80, 58), {1, 1, 1, 1}, 0.1f)) << Describe(f.At(80, 58));  // just below the horizon
  EXPECT_TRUE(Near(f.At(80, 119), {0, 0, 1, 1}, 0.1f)) << Describe(f.At(80, 119));
  EXPECT_TRUE(Near(f.At(80, 0), {1, 0, 0, 1}, 0.2f)) << Describe(f.At(80, 0));
}

TEST_F(RenderTest, FogFadesFarObjectsToTheFogColour) {
  RenderSettings& rs = RenderSettings::Current();
  rs.fog = true;
  rs.fogColor = {0, 0, 1, 1};
  rs.fogStart = 10;
  rs.fogEnd = 20;
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  MakeSolid(Mesh::Primitive(P::Box), Unlit({1, 0, 0, 1}), {-1.5f, 0, 5});
  MakeSolid(Mesh::Primitive(P::Box), Unlit({1, 0, 0, 1}), {6, 0, 30}, {3, 3, 3});
  const Frame f = Draw();
  EXPECT_TRUE(Near(f.At(Vector2(cam->WorldToScreenPoint({-1.5f, 0, 5}))), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(f.At(Vector2(cam->WorldToScreenPoint({6, 0, 28.5f}))), {0, 0, 1, 1}));
}

}  // namespace
}  // namespace engine::testing
