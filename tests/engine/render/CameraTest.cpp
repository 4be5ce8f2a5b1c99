// Camera conversions between world points, screen pixels and rays, and the virtual cameras that
// drive the main camera.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Default tolerance per axis, in world units; screen positions are checked with a looser one.
constexpr float kEps = 1e-3f;

// Needs a live Runtime, which the tests create first. The MainCamera tag makes the camera a
// candidate for Camera::main().
Camera* MakeCamera(const Vector3& position, const Vector3& eulerDegrees, float fov = 60) {
  GameObject* go = GameObject::Create("Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition(position);
  go->transform()->SetEulerAngles(eulerDegrees);
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = fov;
  return cam;
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraTest, PinholeProjectionOfAnUnturnedCamera) {
  // Worked out by hand: 60° vertical field of view on 200×100 pixels; tan(30°) = 0.57735.
  Runtime world;
  // The size sets the aspect ratio, here 200 / 100 = 2, which the expected x values depend on.
  world.GetInput().SetScreenSize(200, 100);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // At depth d the view reaches d * t up and 2 * d * t sideways. In the last case d is 2.5, so x =
  // -2.5t is half of the way to the left edge, 100 - 50 = 50, and y = -1.25t is half of the way
  // down, 50 - 25 = 25. The screen z carries the depth.
  const float t = std::tan(30 * math::Deg2Rad);
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{0, 0, 5}, {100, 50, 5}},
      {{0, 5 * t, 5}, {100, 100, 5}},                 // top edge
      {{10 * t, 0, 5}, {200, 50, 5}},                 // right edge (aspect 2)
      {{-2.5f * t, -1.25f * t, 2.5f}, {50, 25, 2.5f}},
  };
  for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.01f);
}

TEST(CameraTest, WorldToScreenAndBackAgreeAndRaysPassThroughThePoint) {
  Runtime world;
  world.GetInput().SetScreenSize(540, 960);
  struct Pose {
    Vector3 position, euler;
    float fov;
  } poses[] = {{{0, 0, 0}, {0, 0, 0}, 60}, {{0, 10, -12}, {40, 0, 0}, 50}, {{3, 2, 1}, {10, 230, 5}, 75}};
  const Vector3 points[] = {{0, 0, 8}, {2, -1, 6}, {-4, 3, 20}, {1, 0, 3}};
  for (const Pose& p : poses) {
    SCOPED_TRACE(p.fov);
    Camera* cam = MakeCamera(p.position, p.euler, p.fov);
    for (Vector3 local : points) {
      // The points are given in camera space, so local.z is the depth that WorldToScreenPoint
      // should report whatever the pose.
      const Vector3 w = cam->transform()->TransformPoint(local);  // in front of this camera
      const Vector3 s = cam->WorldToScreenPoint(w);
      EXPECT_NEAR(s.z, local.z, kEps);
      ExpectNear(cam->ScreenToWorldPoint(s), w, 2e-3f);
      const Ray ray = cam->ScreenPointToRay({s.x, s.y});
      // The distance check below relies on a unit direction.
      EXPECT_NEAR(glm::length(ray.direction), 1, kEps);
      const Vector3 toPoint = w - ray.origin;
      // With a unit direction, the length of the cross product is the point's perpendicular
      // distance from the ray.
      EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0, 2e-3f) << "the ray misses the point";
      // The cross product is also zero for a point behind the origin, so the sign is checked
      // separately.
      EXPECT_GT(glm::dot(toPoint, ray.direction), 0);
    }
    // Keeps tagged cameras from piling up in the world from one pose to the next.
    GameObject::DestroyImmediate(cam->gameObject());
  }
}

// The untagged camera is created first, so order alone would pick it. Deactivating an object and
// disabling the component must each take a camera out of the choice, and with none left the result
// is null.
TEST(CameraTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
  Runtime world;
  Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
  a->gameObject()->SetTag("Untagged");
  Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

class VirtualCameraTest : public ::testing::Test {
 protected:
  VirtualCamera* MakeVcam(const char* name, const Vector3& position, int priority) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* v = go->AddComponent<VirtualCamera>();
    // Assigned after the component is added, so the choice of live camera has to honour a priority
    // set later.
    v->priority = priority;
    return v;
  }
  void Step(float seconds) {
    // Rounding matters: 1.0f / 60 times 60 may land just under 1, and truncating would then run no
    // frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) world.Frame(1.0 / 60);
  }
  // Declared before cam, since members are initialised in order and MakeCamera needs the runtime.
  Runtime world;
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
};

TEST_F(VirtualCameraTest, LiveCameraDrivesTheMainCameraAndBlendsWhenItChanges) {
  VirtualCamera* run = MakeVcam("run", {0, 5, -10}, 10);
  Step(0.1f);
  ExpectNear(cam->transform()->Position(), {0, 5, -10});  // the first live camera is a cut
  VirtualCamera* finish = MakeVcam("finish", {20, 5, -10}, 20);
  // Halfway through the blend x lies between 0 and 20. The loose bounds below prove it is under
  // way without fixing the easing curve.
  Step(CameraBrain::kDefaultBlend / 2);
  EXPECT_TRUE(CameraBrain::IsBlending());
  const float x = cam->transform()->Position().x;
  EXPECT_GT(x, 2);
  EXPECT_LT(x, 18);
  Step(CameraBrain::kDefaultBlend);
  EXPECT_FALSE(CameraBrain::IsBlending());
  ExpectNear(cam->transform()->Position(), {20, 5, -10});
  // Switching the live camera off hands over to the next one.
  finish->gameObject()->SetActive(false);
  // The handover back is allowed a full blend as well, plus a margin.
  Step(CameraBrain::kDefaultBlend + 0.1f);
  ExpectNear(cam->transform()->Position(), {0, 5, -10});
  EXPECT_EQ(VirtualCamera::Live(), run);
}

// No frame is stepped, so Live() must reflect enabling and disabling at once.
TEST_F(VirtualCameraTest, EqualPrioritiesGoToTheMostRecentlyEnabled) {
  VirtualCamera* a = MakeVcam("a", {1, 0, 0}, 10);
  VirtualCamera* b = MakeVcam("b", {2, 0, 0}, 10);
  EXPECT_EQ(VirtualCamera::Live(), b);
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(VirtualCamera::Live(), a);
}

TEST_F(VirtualCameraTest, FollowKeepsTheOffsetTurnedWithTheTargetAndLookAtAims) {
  GameObject* target = GameObject::Create("runner");
  target->transform()->SetPosition({5, 0, 5});
  target->transform()->SetEulerAngles({0, 90, 0});  // facing +x
  VirtualCamera* v = MakeVcam("run", {0, 0, 0}, 10);
  v->follow = target->transform();
  v->lookAt = target->transform();
  // The target's 90 degree yaw turns the offset (0, 3, -4) into (-4, 3, 0); added to (5, 0, 5)
  // that gives (1, 3, 5).
  v->followOffset = {0, 3, -4};
  Step(0.05f);
  ExpectNear(cam->transform()->Position(), {1, 3, 5});  // 4 behind along -x, 3 up
  const Vector3 toTarget = glm::normalize(Vector3(5, 0, 5) - Vector3(1, 3, 5));
  ExpectNear(cam->transform()->Forward(), toTarget);
}

TEST_F(VirtualCameraTest, MainCameraFollowsALiveCameraCarriedByACameraPosedAfterIt) {
  // The live camera rides on another virtual camera that is posed after it in the same brain
  // step: the main camera must take where the carrier put it, not where its own step left it.
  VirtualCamera* live = MakeVcam("live", {0, 0, 0}, 20);
  GameObject* goal = GameObject::Create("goal");
  goal->transform()->SetPosition({7, 0, 0});
  // The lower priority keeps the carrier from going live, yet it must still be posed each frame.
  VirtualCamera* carrier = MakeVcam("carrier", {0, 0, 0}, 10);
  carrier->binding = VirtualCamera::Binding::WorldSpace;
  carrier->follow = goal->transform();
  carrier->followOffset = {0, 2, 0};
  live->transform()->SetParent(carrier->transform(), false);
  live->transform()->SetLocalPosition({0, 1, 0});
  Step(1.0f / 60);
  // The goal at (7, 0, 0) puts the carrier at (7, 2, 0), and the live camera sits 1 above it.
  ExpectNear(cam->transform()->Position(), {7, 3, 0});
  goal->transform()->SetPosition({-4, 0, 0});
  // A single frame again, so a main camera lagging one frame behind would still be at x = 7.
  Step(1.0f / 60);
  ExpectNear(cam->transform()->Position(), {-4, 3, 0});
}

}  // namespace
}  // namespace engine
