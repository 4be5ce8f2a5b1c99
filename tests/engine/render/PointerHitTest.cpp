// Pointer events reach the topmost widget under the finger, and the 3D scene's colliders when no
// widget is there; colliders can be switched off.

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

// Sets up a camera, a ball with a collider and a canvas holding a button on a panel, then feeds
// mouse events through the runtime's input and sees who receives them. The probes on ball, panel
// and button write to one shared journal, so the order of entries and the absence of others can
// both be checked. Events take effect only when a frame runs, so each queued event is followed by
// a call to Frame. The last test leaves pointers aside and casts rays at colliders directly.
class PointerHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.GetInput().SetScreenSize(1080, 1920);
    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    camera = camGo->AddComponent<Camera>();  // at the origin, looking along +z
    ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 0, 10});
    collider = ball->AddComponent<SphereCollider>();
    collider->radius = 2;
    ball->AddComponent<PointerProbe>(&journal);
    GameObject* canvasGo = GameObject::Create("canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("panel", canvasGo->transform());
    // With the screen at 1080 by 1920 one unit is one pixel, so the panel covers x from 40 to 440
    // and y from 760 to 1160. The button inside it covers x from 140 to 340.
    panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 400}, {-300, 0});
    panel->AddComponent<Image>();
    panel->AddComponent<PointerProbe>(&journal);
    GameObject* button = GameObject::Create("button", panel->transform());
    button->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {200, 200}, {0, 0});
    button->AddComponent<Image>();
    button->AddComponent<PointerProbe>(&journal);
    world.Frame(1.0 / 60);
  }
  // Press and release go into separate frames, as with a real finger, and the click comes from the
  // pair.
  void Tap(Vector2 at) {
    for (auto type : {InputEvent::Type::MouseDown, InputEvent::Type::MouseUp}) {
      InputEvent e;
      e.type = type;
      e.position = at;
      world.GetInput().Queue(e);
      world.Frame(1.0 / 60);
    }
  }

  Runtime world;
  Camera* camera = nullptr;
  GameObject* ball = nullptr;
  SphereCollider* collider = nullptr;
  PointerJournal journal;
};

TEST_F(PointerHitTest, ClickLandsOnTheTopmostWidgetOrOnTheColliderBehind) {
  // From here the taps land at x = 240 on the button, x = 90 on the panel beside it, and x = 600
  // to the right of both.
  const Vector2 centre{540, 960};
  struct Case {
    Vector2 at;
    const char* clicked;
  } cases[] = {
      {centre + Vector2(-300, 0), "button"},  // the button lies over its panel and over the ball
      {centre + Vector2(-450, 0), "panel"},
      {centre + Vector2(60, 60), "ball"},     // no widget here: the collider takes it
      {centre + Vector2(500, 900), nullptr},  // nothing at all
  };
  for (const Case& c : cases) {
    // The cases share one scene, so entries from the tap before must go first.
    journal.clear();
    Tap(c.at);
    if (c.clicked) {
      // Comparing the whole journal also proves that whatever lies beneath the clicked object
      // heard nothing.
      EXPECT_EQ(journal, (PointerJournal{std::string(c.clicked) + ".Down", std::string(c.clicked) + ".Up", std::string(c.clicked) + ".Click"}))
          << "tap at " << c.at.x << "," << c.at.y;
    } else {
      EXPECT_TRUE(journal.empty());
    }
  }
}

TEST_F(PointerHitTest, DisabledCollidersAndInactiveObjectsAreNotHit) {
  // The panel ends at x = 440, so at x = 540 only the ball's collider can take the tap.
  const Vector2 overBall{540, 960};
  collider->enabled = false;
  Tap(overBall);
  EXPECT_TRUE(journal.empty());
  collider->enabled = true;
  ball->SetActive(false);
  Tap(overBall);
  EXPECT_TRUE(journal.empty());
  ball->SetActive(true);
  Tap(overBall);
  // Down, Up and Click arrive again, so the silence before came from the switches and not from a
  // bad aim.
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(PointerHitTest, PressOnAColliderCarriesItsWorldHitPoint) {
  PointerEventData seen;
  struct Grab : Behaviour, IPointerDownHandler {
    PointerEventData* out;
    explicit Grab(PointerEventData* o) : out(o) {}
    // Copies the event out so that it can be examined after the frame has ended.
    void OnPointerDown(PointerEventData& e) override { *out = e; }
  };
  GameObject* crate = GameObject::Create("crate");
  crate->transform()->SetPosition({0, -3, 6});
  crate->transform()->SetEulerAngles({0, 30, 0});
  crate->AddComponent<BoxCollider>()->size = {2, 2, 2};
  crate->AddComponent<Grab>(&seen);
  const Vector3 s = camera->WorldToScreenPoint({0, -3, 6});
  InputEvent e;
  e.type = InputEvent::Type::MouseDown;
  e.position = {s.x, s.y};
  world.GetInput().Queue(e);
  world.Frame(1.0 / 60);
  ASSERT_EQ(seen.pointerPress.Get(), crate);
  // The hit lies on the crate's near surface, on the line from the camera to its centre.
  const Vector3 p = seen.worldPosition;
  // The camera stands at the origin, so the hit point is also a direction; the cross product of
  // two unit vectors has the length of the sine of their angle, which is zero when they line up.
  EXPECT_NEAR(glm::length(glm::cross(glm::normalize(p), glm::normalize(Vector3(0, -3, 6)))), 0, 1e-3f);
  EXPECT_LT(glm::length(p), glm::length(Vector3(0, -3, 6)));
  // Half the diagonal of a cube of side 2 is about 1.732, so no point of the crate is nearer than
  // that to the camera than its centre, about 6.71 away.
  EXPECT_GT(glm::length(p), glm::length(Vector3(0, -3, 6)) - 1.75f);
}

TEST(ColliderTest, RaysHitTheNearestShapeAndRespectScaleRotationAndTriggers) {
  Runtime world;
  GameObject* box = GameObject::Create("box");
  box->transform()->SetPosition({0, 0, 10});
  box->transform()->SetLocalScale({2, 2, 2});
  auto* bc = box->AddComponent<BoxCollider>();  // 2 wide after scale: faces at z = 9 and 11
  GameObject* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({0, 0, 5});
  auto* sc = ball->AddComponent<SphereCollider>();
  sc->isTrigger = true;
  RaycastHit hit;
  const Ray forward{{0, 0, 0}, {0, 0, 1}};
  ASSERT_TRUE(Physics::Raycast(forward, hit));
  EXPECT_EQ(hit.collider, sc);
  // The default radius is 0.5, so the ray meets the ball at 5 - 0.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  // The last argument leaves triggers out, so the ray passes through the ball and reaches the box.
  ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::Infinity, false));
  EXPECT_EQ(hit.collider, bc);
  EXPECT_NEAR(hit.distance, 9, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  // The nearest surface is 4.5 away, beyond the limit of 4.
  EXPECT_FALSE(Physics::Raycast(forward, hit, 4.0f));
  // Turned by 45°, the box's near edge comes to z = 10 - sqrt(2).
  box->transform()->SetEulerAngles({0, 45, 0});
  ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::Infinity, false));
  EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-3f);
  // At x = 3 the ray clears both the ball and the turned box, which reaches only about 1.41 to the
  // side.
  EXPECT_FALSE(Physics::Raycast({{3, 0, 0}, {0, 0, 1}}, hit));
}

}  // namespace
}  // namespace engine::testing
