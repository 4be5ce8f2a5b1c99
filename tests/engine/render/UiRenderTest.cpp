// The UI pass, rendered offscreen: anchoring on screens of two shapes, the portrait column of a
// landscape window, text staying inside its rectangle, fill amounts cutting images, drawing order
// and the pressed tint of buttons.

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

// Builds small canvases, draws them into an offscreen frame and compares single pixels, or the
// extent of all lit pixels, with positions worked out from the layout. Each test sets the screen
// size first, then creates the canvas and its images, and calls Draw, which runs a whole frame and
// reads it back. Layout positions are in canvas units and have to be multiplied by the canvas
// scale before a pixel is looked up. Since Draw also runs the input for that frame, the button
// tests queue an event and draw again to see its effect. The black camera background stands for
// "nothing drawn here".
class UiRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeCamera();  // clears to black behind the UI
  }
  Canvas* MakeCanvas(int sortingOrder = 0) {
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
  }
  // The position is the offset from the anchor to the image's pivot, so a pivot in the same corner
  // as the anchor makes it a plain margin from that corner.
  Image* MakeImage(Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color color, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create("Image", parent);
    go->AddComponent<RectTransform>()->Place(anchor, size, pos, pivot);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    return img;
  }
  /// Screen pixel of a point given in reference units from the lower-left corner of the canvas.
  static Vector2 Px(const Canvas* c, Vector2 units) { return units * c->ScaleFactor(); }
};

TEST_F(UiRenderTest, AnchoredImagesKeepToTheirCornersOnScreensOfTwoShapes) {
  // The canvas follows the width, so when the window gets taller the top-right image moves up
  // with the top edge while the bottom-left one stays at the bottom.
  Resize(216, 384);
  Canvas* canvas = MakeCanvas();
  // Spans 240 to 40 units in from the right edge and 140 to 40 down from the top, which is where
  // the probes below get their numbers.
  MakeImage(canvas->transform(), {1, 1}, {200, 100}, {-40, -40}, {1, 0, 0, 1}, {1, 1});
  // Spans x from 60 to 360 and y from 60 to 210, measured from the lower-left corner.
  MakeImage(canvas->transform(), {0, 0}, {300, 150}, {60, 60}, {0, 1, 0, 1}, {0, 0});
  for (int height : {384, 480}) {
    SCOPED_TRACE(height);
    // The canvas is kept while the window changes, so the second round tests that an existing
    // layout moves. At a scale of 216 / 1080 = 0.2 the canvas grows from 1920 to 2400 units in
    // height.
    Resize(216, height);
    const Frame f = Draw();
    // Taken anew for each height, because the probes at the top are measured from the current
    // upper edge.
    const Vector2 size = canvas->CanvasSize();  // 1080 wide
    // Inside, just within each image's far corner, and just outside it.
    EXPECT_TRUE(Near(f.At(Px(canvas, {size.x - 45, size.y - 45})), {1, 0, 0, 1}));
    // Five units inside the far corner is a single pixel at this scale, so a size or scale
    // slightly off shows up here.
    EXPECT_TRUE(Near(f.At(Px(canvas, {size.x - 235, size.y - 135})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(f.At(Px(canvas, {size.x - 250, size.y - 150})), kBackground));
    EXPECT_TRUE(Near(f.At(Px(canvas, {size.x - 20, size.y - 20})), kBackground));
    EXPECT_TRUE(Near(f.At(Px(canvas, {65, 65})), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(f.At(Px(canvas, {355, 205})), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(f.At(Px(canvas, {375, 225})), kBackground));
  }
}

TEST_F(UiRenderTest, LandscapeWindowsShowThePortraitLayoutInAColumnHitWhereItIsDrawn) {
  Resize(900, 500);
  Canvas* canvas = MakeCanvas();
  // Even with width and height weighted equally, the checks below expect the scale to come from
  // the height alone.
  canvas->matchWidthOrHeight = 0.5f;
  // A button in the layout's top-left corner, and a strip running out past both sides of it.
  Image* corner = MakeImage(canvas->transform(), {0, 1}, {300, 200}, {100, -100}, {1, 0, 0, 1}, {0, 1});
  int clicks = 0;
  corner->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // Runs from -960 to 2040 units across a layout 1080 wide, so uncut it would cover part of both
  // bars.
  Image* strip = MakeImage(canvas->transform(), {0.5f, 0.5f}, {3000, 100}, {0, -500}, {0, 1, 0, 1});
  int stripClicks = 0;
  strip->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++stripClicks; });

  const Frame f = Draw();
  // The scale is about 0.26, which makes the column about 281 pixels wide and leaves bars of about
  // 309 pixels on each side.
  const float s = 500 / 1920.0f, left = (900 - 1080 * s) / 2;
  auto px = [&](Vector2 units) { return Vector2(left, 0) + units * s; };  // from the layout's lower-left
  // The first point is the middle of the corner button, which covers x from 100 to 400 and y from
  // 1620 to 1820. The strip's middle lies 500 below the layout's centre, at 960 - 500 = 460. The
  // bar point, at x of about 155, lies within the strip's uncut span, which would begin near pixel
  // 59, so black there proves the cut.
  const Vector2 button = px({250, 1720}), stripInColumn = px({540, 460}), stripInBar{left / 2, 460 * s};
  EXPECT_TRUE(Near(f.At(button), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(f.At(px({90, 1720})), kBackground)) << "the layout's left edge is the column's";
  EXPECT_TRUE(Near(f.At(stripInColumn), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(f.At(stripInBar), kBackground)) << "nothing draws beside the column";
  EXPECT_TRUE(Near(f.At({900 - left / 2, 460 * s}), kBackground));

  // Each event gets its own Draw, so the press has been handled before the release arrives.
  auto tap = [&](Vector2 at) {
    for (auto type : {InputEvent::Type::MouseDown, InputEvent::Type::MouseUp}) {
      InputEvent e;
      e.type = type;
      e.position = at;
      world().GetInput().Queue(e);
      Draw();
    }
  };
  tap(button);
  EXPECT_EQ(clicks, 1);
  // The strip would reach this pixel if it were not cut, so a hit test that ignored the column
  // would count a click.
  tap(stripInBar);
  EXPECT_EQ(stripClicks, 0) << "the bars are not the canvas";
  // The same strip does answer inside the column, so the missing click above is due to the bar and
  // not to a dead button.
  tap(stripInColumn);
  EXPECT_EQ(stripClicks, 1);
}

TEST_F(UiRenderTest, TextDrawsInsideItsRectangleAtItsAlignment) {
  Resize(270, 480);
  Canvas* canvas = MakeCanvas();
  struct Case {
    Label::Alignment alignment;
    int horizontal;  // where the ink must gather: -1 left part, 0 middle, 1 right part
  } cases[] = {{Label::Alignment::MiddleLeft, -1}, {Label::Alignment::MiddleCenter, 0}, {Label::Alignment::MiddleRight, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    // Each alignment gets its own label, removed at the end of the round; a label left over would
    // add its ink to the next measurement.
    GameObject* go = GameObject::Create("Label", canvas->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {800, 200});
    auto* label = go->AddComponent<Label>();
    label->text = "2048";
    label->fontSize = 120;
    label->alignment = c.alignment;
    const Frame f = Draw();
    // The label's rect on screen, and the box around every lit pixel.
    const float s = canvas->ScaleFactor();
    const Vector2 centre{f.width / 2.0f, f.height / 2.0f};
    // At a scale of 0.25 the rectangle covers x from 35 to 235 and y from 215 to 265 in pixels.
    const Vector2 rmin = centre - Vector2(400, 100) * s, rmax = centre + Vector2(400, 100) * s;
    // The minimums start past the far edge and the maximums below zero, so the first lit pixel
    // sets all four.
    int lit = 0, minX = f.width, maxX = -1, minY = f.height, maxY = -1;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.At(x, y).r > 0.5f) {
          ++lit;
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // Stops the test when hardly anything was drawn, since the starting values of the bounds would
    // satisfy the limits below without any text.
    ASSERT_GT(lit, 200) << "the text should cover a good part of its rect";
    // One pixel of slack on each side allows for rounding at the edges.
    EXPECT_GE(minX, rmin.x - 1);
    EXPECT_LE(maxX, rmax.x + 1);
    EXPECT_GE(minY, rmin.y - 1);
    EXPECT_LE(maxY, rmax.y + 1);
    // The ink's middle must fall in the outer third for left and right: below about 102 or above
    // about 168 pixels.
    const float inkCentre = (minX + maxX) * 0.5f, third = (rmax.x - rmin.x) / 3;
    if (c.horizontal < 0) {
      EXPECT_LT(inkCentre, rmin.x + third);
    } else if (c.horizontal == 0) {
      EXPECT_NEAR(inkCentre, centre.x, 3);
    } else {
      EXPECT_GT(inkCentre, rmax.x - third);
    }
    GameObject::DestroyImmediate(go);
  }
}

TEST_F(UiRenderTest, LongTextWrapsToTheWidthOfItsRectangle) {
  Resize(270, 480);
  Canvas* canvas = MakeCanvas();
  GameObject* go = GameObject::Create("Label", canvas->transform());
  // Only the width of 500 should force the breaks; the height of 700 leaves ample room for several
  // lines at size 90.
  go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {500, 700});
  auto* label = go->AddComponent<Label>();
  label->text = "MERGE TWO EQUAL FIGHTERS";
  label->fontSize = 90;
  const Frame f = Draw();
  const float s = canvas->ScaleFactor();
  int minX = f.width, maxX = -1, minY = f.height, maxY = -1;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.At(x, y).r > 0.5f) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  // The rectangle is 125 pixels wide at this scale, centred on x = 135.
  EXPECT_GE(minX, f.width / 2 - 250 * s - 1);
  EXPECT_LE(maxX, f.width / 2 + 250 * s + 1);
  // A line is 22.5 pixels at this scale, so the ink must be more than about 56 pixels high. This
  // also fails when no pixel is lit, because the extent then stays negative.
  EXPECT_GT(maxY - minY, 2.5f * 90 * s) << "at least three short lines, not one long one";
}

TEST_F(UiRenderTest, FillAmountCutsTheImageWhereItShould) {
  Resize(200, 200);
  struct Probe {
    Vector2 at;  // in the image, -1..1 on both axes
    bool filled;
  };
  struct Case {
    const char* name;
    Image::FillMethod method;
    // The meaning depends on the method: 0 is left for horizontal fills but bottom for vertical
    // and radial ones, 1 is right for horizontal, and 2 is top for radial.
    int origin;
    // Sets the direction of radial sweeps. Three quarters clockwise from the bottom pass through
    // lower left, upper left and upper right, leaving the lower right empty.
    bool clockwise;
    // The share of the image that stays visible. Probe coordinates run from -1 to 1, a length of
    // 2, so 0.25 from the left fills up to x = -0.5: the probe at -0.6 is filled and the one at 0
    // is not.
    float amount;
    std::vector<Probe> probes;
  } cases[] = {
      {"horizontal from left", Image::FillMethod::Horizontal, 0, true, 0.25f, {{{-0.8f, 0}, true}, {{-0.6f, 0.5f}, true}, {{0, 0}, false}, {{0.8f, 0}, false}}},
      {"horizontal from right", Image::FillMethod::Horizontal, 1, true, 0.25f, {{{0.8f, 0}, true}, {{0, 0}, false}, {{-0.8f, 0}, false}}},
      {"vertical from bottom", Image::FillMethod::Vertical, 0, true, 0.5f, {{{0, -0.5f}, true}, {{0.5f, -0.9f}, true}, {{0, 0.5f}, false}}},
      // A quarter turn clockwise from the top fills the upper-right quarter only.
      {"radial from top", Image::FillMethod::Radial360, 2, true, 0.25f, {{{0.5f, 0.5f}, true}, {{-0.5f, 0.5f}, false}, {{0.5f, -0.5f}, false}}},
      {"radial anticlockwise", Image::FillMethod::Radial360, 2, false, 0.25f, {{{-0.5f, 0.5f}, true}, {{0.5f, 0.5f}, false}}},
      {"radial three quarters from bottom", Image::FillMethod::Radial360, 0, true, 0.75f,
       {{{-0.5f, -0.5f}, true}, {{-0.5f, 0.5f}, true}, {{0.5f, 0.5f}, true}, {{0.5f, -0.5f}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case in a fresh world, so that no earlier image lies under the probes.
    TearDown();
    SetUp();
    // SetUp puts the screen back to 160 by 120, so the square size has to be set again.
    Resize(200, 200);
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(canvas->transform(), {0.5f, 0.5f}, {800, 800}, {0, 0}, {1, 1, 0, 1});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    const Frame f = Draw();
    // Half of the image's 800 units in pixels, which turns a probe's -1 to 1 into an offset from
    // the centre.
    const float halfPx = 400 * canvas->ScaleFactor();
    for (const Probe& p : c.probes) {
      const Vector2 at = Vector2(100, 100) + p.at * halfPx;
      // Comparing the two booleans checks both ways: filled probes must show yellow and cut ones
      // must not.
      EXPECT_EQ(Near(f.At(at), {1, 1, 0, 1}), p.filled) << "at " << p.at.x << "," << p.at.y << ": " << Describe(f.At(at));
    }
  }
}

TEST_F(UiRenderTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
  Resize(200, 200);
  Canvas* low = MakeCanvas(0);
  Canvas* high = MakeCanvas(5);
  // The blue image is created before the other two, so creation order cannot be what puts it on
  // top.
  MakeImage(high->transform(), {0.5f, 0.5f}, {200, 200}, {300, 0}, {0, 0, 1, 1});
  MakeImage(low->transform(), {0.5f, 0.5f}, {600, 600}, {0, 0}, {1, 0, 0, 1});
  // Lies wholly within the red image and is added after it to the same parent, so only sibling
  // order decides which one shows.
  MakeImage(low->transform(), {0.5f, 0.5f}, {200, 200}, {0, 0}, {0, 1, 0, 1});
  const Frame f = Draw();
  const float s = low->ScaleFactor();
  EXPECT_TRUE(Near(f.At(100, 100), {0, 1, 0, 1}));  // the later sibling over the earlier one
  // At 280 units blue, spanning 200 to 400, overlaps red, which ends at 300. The point 200 to the
  // left is covered by red alone.
  EXPECT_TRUE(Near(f.At(100 + 280 * s, 100), {0, 0, 1, 1}));  // the higher canvas over both
  EXPECT_TRUE(Near(f.At(100 - 200 * s, 100), {1, 0, 0, 1}));
}

TEST_F(UiRenderTest, ShapesAreCutToRoundedCornersAndCircles) {
  Resize(200, 200);
  Canvas* canvas = MakeCanvas();
  Image* rounded = MakeImage(canvas->transform(), {0.5f, 0.5f}, {800, 400}, {0, 200}, {1, 0, 0, 1});
  rounded->shape = Image::Shape::RoundedRectangle;
  // The corner's arc is centred 150 in from both edges, at (-250, 250). The probe at (-390, 390)
  // is about 198 from there, beyond the radius, so it must be cut. The left edge stays straight
  // for y from 150 to 250, which holds the probe at 200.
  rounded->cornerRadius = 150;
  Image* circle = MakeImage(canvas->transform(), {0.5f, 0.5f}, {400, 400}, {0, -250}, {0, 1, 0, 1});
  // The circle has a radius of 200 units. The probe near its rectangle's corner is 190 away on
  // both axes, about 269 in all, and so falls outside.
  circle->shape = Image::Shape::Circle;
  const Frame f = Draw();
  const float s = canvas->ScaleFactor();
  auto px = [&](float x, float y) { return Vector2(100 + x * s, 100 + y * s); };
  EXPECT_TRUE(Near(f.At(px(0, 200)), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(f.At(px(-390, 390)), kBackground));  // the cut corner
  EXPECT_TRUE(Near(f.At(px(-390, 200)), {1, 0, 0, 1}));  // the straight edge
  EXPECT_TRUE(Near(f.At(px(0, -250)), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(f.At(px(-190, -440)), kBackground));  // outside the circle, inside its rect
}

TEST_F(UiRenderTest, PressedButtonIsTintedAndAlphaBlends) {
  Resize(200, 200);
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), {0.5f, 0.5f}, {400, 400}, {-300, 0}, {1, 1, 1, 1});
  auto* button = img->gameObject()->AddComponent<Button>();
  MakeImage(canvas->transform(), {0.5f, 0.5f}, {400, 400}, {300, 0}, {1, 1, 1, 0.5f});
  // Drawn before any input, this frame gives the untinted look that the pressed one is set
  // against.
  Frame f = Draw();
  const Vector2 buttonPx{100 - 300 * canvas->ScaleFactor(), 100}, halfPx{100 + 300 * canvas->ScaleFactor(), 100};
  EXPECT_TRUE(Near(f.At(buttonPx), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(f.At(halfPx), {0.5f, 0.5f, 0.5f, 1}));  // half white over black
  // Only the press is queued, with no release, so the button is still held while the next frame is
  // drawn.
  InputEvent down;
  down.type = InputEvent::Type::MouseDown;
  down.position = buttonPx;
  world().GetInput().Queue(down);
  f = Draw();
  // Confirms the pressed state first, so that a wrong colour below points to the drawing and not
  // to the input.
  ASSERT_TRUE(button->IsPressed());
  // The image itself is white, so the pixel is expected to show the tint unchanged.
  EXPECT_TRUE(Near(f.At(buttonPx), button->pressedTint));
}

}  // namespace
}  // namespace engine::testing
