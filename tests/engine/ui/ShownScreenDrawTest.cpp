// A screen shown by a rule's Update is drawn where it now belongs in that same frame, though the
// layout walked past it while it was hidden.

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

/// Shows its target on the next Update after `open` is set, as a screen manager does.
class Opener : public Behaviour {
 public:
  Ref<GameObject> target;
  bool open = false;
  void Update() override {
    if (open && target) target->SetActive(true);
    open = false;
  }
};

using ShownScreenDrawTest = RenderTest;

TEST_F(ShownScreenDrawTest, AScreenShownInUpdateIsDrawnAtItsNewPlaceThatFrame) {
  Resize(216, 384);  // the 1080 × 1920 canvas at a fifth
  MakeCamera();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  auto* c = canvas->AddComponent<Canvas>();
  GameObject* screen = GameObject::Create("Screen", canvas->transform());
  screen->AddComponent<RectTransform>()->Stretch();
  GameObject* badge = GameObject::Create("Badge", screen->transform());
  badge->AddComponent<RectTransform>()->Place({1, 1}, {200, 100}, {-40, -40}, {1, 1});
  badge->AddComponent<Image>()->color = {1, 0, 0, 1};
  auto* opener = GameObject::Create("Opener")->AddComponent<Opener>();
  opener->target = screen;

  const auto px = [c](Vector2 units) { return units * c->ScaleFactor(); };
  const Vector2 oldPlace{1000, 1830}, newPlace{400, 1830};
  EXPECT_TRUE(Near(Draw().At(px(oldPlace)), {1, 0, 0, 1}));

  // Hidden, the badge moves to the top edge's middle; frames go by without laying it out.
  screen->SetActive(false);
  Draw();
  auto* rt = badge->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  Draw();
  Draw();

  opener->open = true;
  const Frame f = Draw();
  EXPECT_TRUE(Near(f.At(px(newPlace)), {1, 0, 0, 1})) << Describe(f.At(px(newPlace)));
  EXPECT_TRUE(Near(f.At(px(oldPlace)), kBackground)) << Describe(f.At(px(oldPlace)));
}

}  // namespace
}  // namespace engine::testing
