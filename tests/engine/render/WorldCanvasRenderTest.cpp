// World-space canvases drawn offscreen: a bar stands at its world point facing the camera, keeps
// facing it whichever way its object turns, shrinks with distance, and its fill cuts it as on a
// screen canvas. Behind the camera it is not drawn.

#include "engine/ui/Graphic.h"
#include "engine/ui/WorldCanvas.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

class WorldCanvasRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeCamera();  // at the origin looking down +z, 60 degrees
  }
  /// A red bar 2 world units wide and 0.4 high, half filled from the left, under `holder`.
  Image* Bar(GameObject* holder) {
    GameObject* go = GameObject::Create("Bar", holder->transform());
    go->AddComponent<RectTransform>()->sizeDelta = {100, 20};
    go->AddComponent<WorldCanvas>()->worldScale = 0.02f;
    GameObject* fillGo = GameObject::Create("Fill", go->transform());
    fillGo->AddComponent<RectTransform>()->Stretch();
    auto* fill = fillGo->AddComponent<Image>();
    fill->color = {1, 0, 0, 1};
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.5f;
    return fill;
  }
  /// Pixels per world unit at `depth` in front of the 160x120 camera.
  static float PixelsPerUnit(float depth) { return 120.0f / (2 * depth * std::tan(30 * math::Deg2Rad)); }
};

TEST_F(WorldCanvasRenderTest, FacesTheCameraShrinksWithDistanceAndFillsFromTheLeft) {
  GameObject* holder = GameObject::Create("Fighter");
  Bar(holder);
  struct Case {
    float depth;
    float yaw;  // the fighter turning must not turn its bar
  };
  for (const Case c : {Case{10, 0}, Case{10, 90}, Case{10, 200}, Case{20, 0}}) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " yaw " << c.yaw);
    holder->transform()->SetPosition({0, 0, c.depth});
    holder->transform()->SetEulerAngles({0, c.yaw, 0});
    const Frame f = Draw();
    const float halfWidth = PixelsPerUnit(c.depth);  // the bar is 2 units wide
    EXPECT_TRUE(Near(f.At(80 - static_cast<int>(0.5f * halfWidth), 60), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(f.At(80 + static_cast<int>(0.5f * halfWidth), 60), kBackground)) << "the unfilled half";
    EXPECT_TRUE(Near(f.At(80 - static_cast<int>(halfWidth) - 2, 60), kBackground)) << "past the bar's left end";
    EXPECT_TRUE(Near(f.At(80 - static_cast<int>(0.5f * halfWidth), 60 + static_cast<int>(0.2f * halfWidth) + 2), kBackground))
        << "above the bar";
  }
}

TEST_F(WorldCanvasRenderTest, HiddenOrBehindTheCameraDrawsNothing) {
  GameObject* holder = GameObject::Create("Fighter");
  Image* fill = Bar(holder);
  fill->fillAmount = 1;
  holder->transform()->SetPosition({0, 0, -10});
  Frame f = Draw();
  EXPECT_TRUE(Near(f.At(80, 60), kBackground));
  holder->transform()->SetPosition({0, 0, 10});
  fill->transform()->Parent()->gameObject()->SetActive(false);
  f = Draw();
  EXPECT_TRUE(Near(f.At(80, 60), kBackground));
}

}  // namespace
}  // namespace engine::testing
