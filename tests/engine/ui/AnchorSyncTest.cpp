#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using namespace engine;

// A widget anchored to the top-right corner stays there, at the same offset, when the screen
// changes size, while tweens and rules keep moving it through its local position.
TEST(AnchorSync, AnchoredWidgetFollowsItsCornerAcrossResizes) {
  Runtime world;
  world.GetInput().SetScreenSize(1080, 1920);
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<Canvas>();
  root->AddComponent<RectTransform>();
  GameObject* badge = GameObject::Create("Badge", root->transform());
  auto* image = badge->AddComponent<Image>();
  image->rectTransform()->Place({1, 1}, {100, 50}, {-60, -40});
  world.Frame(1.0 / 60);

  struct Case {
    int w, h;
  } cases[] = {{1080, 1920}, {1080, 2400}, {720, 1280}, {1080, 1920}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    world.GetInput().SetScreenSize(c.w, c.h);
    world.Frame(1.0 / 60);
    EXPECT_EQ(image->rectTransform()->AnchoredPosition(), Vector2(-60, -40));
    Vector2 corners[4];
    ASSERT_TRUE(image->ScreenCorners(corners));
    const float s = root->GetComponent<Canvas>()->ScaleFactor();
    // Upper-right corner of the badge: 60 - 50 = 10 units left of the screen edge, 40 - 25 below.
    EXPECT_NEAR(corners[2].x, c.w - 10 * s, 0.01f);
    EXPECT_NEAR(corners[2].y, c.h - 15 * s, 0.01f);
  }
}
