// The ads and the toast drawn over the game, offscreen: a full-screen ad covers everything and
// keeps the pointer from the game until its close button closes it, an ad view draws in its strip
// and takes the taps there, and a toast shows while it is current, fades, and goes.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/ads/AdNetwork.h"
#include "engine/render/AdOverlay.h"
#include "engine/ui/Toast.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

using ads::AdFormat;
using ads::AdNetwork;
using ads::AdViewPosition;

constexpr const char* kUnit = "0123456789abcdef";
constexpr int kWidth = 540, kHeight = 960;
constexpr Color kGame{0.2f, 0.3f, 1.0f, 1};  // the game's full-screen UI under the overlay

class AdOverlayTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ads::NetworkSettings settings;
    settings.fillRate = 1;
    settings.initializationDelay = 0.1;
    settings.minLoadLatency = settings.maxLoadLatency = 0.1;
    AdNetwork::Reset(settings);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Toast::Clear();
    Resize(kWidth, kHeight);
    AdOverlay::Install();
    MakeCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* screen = GameObject::Create("screen", canvas->transform());
    auto* rt = screen->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    screen->AddComponent<Image>()->color = kGame;
    screen->AddComponent<PointerProbe>(&journal);
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      ads::FullscreenEvents& ev = AdNetwork::Events(f);
      ev.onAdClicked.AddListener([this](const std::string&, const ads::AdInfo&) { seen.push_back("clicked"); });
      ev.onAdHidden.AddListener([this](const std::string&, const ads::AdInfo&) { seen.push_back("hidden"); });
      ev.onAdReceivedReward.AddListener(
          [this](const std::string&, const ads::Reward&, const ads::AdInfo&) { seen.push_back("reward"); });
    }
    AdNetwork::ViewEvents(AdFormat::Banner).onAdClicked.AddListener(
        [this](const std::string&, const ads::AdInfo&) { seen.push_back("banner clicked"); });
    AdNetwork::SetSdkKey("key");
    AdNetwork::Initialize();
    Run(0.2);
  }
  void TearDown() override {
    RenderTest::TearDown();
    AdNetwork::Reset();
    Toast::Clear();
  }

  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world().Frame(1.0 / 60);
  }
  void ShowFullscreen(AdFormat format) {
    AdNetwork::Load(format, kUnit);
    Run(0.2);
    ASSERT_TRUE(AdNetwork::IsReady(format, kUnit));
    AdNetwork::Show(format, kUnit);
    ASSERT_TRUE(AdNetwork::CurrentlyShowing());
    seen.clear();
  }
  /// Presses and releases at `at`, a frame each.
  void Tap(Vector2 at) {
    for (auto type : {InputEvent::Type::MouseDown, InputEvent::Type::MouseUp}) {
      InputEvent e;
      e.type = type;
      e.position = at;
      world().GetInput().Queue(e);
      world().Frame(1.0 / 60);
    }
  }

  PointerJournal journal;
  std::vector<std::string> seen;
};

TEST_F(AdOverlayTest, FullscreenAdCoversTheGameUntilItsCloseButtonClosesItWithoutAReward) {
  ShowFullscreen(AdFormat::Rewarded);
  const Rect close = AdOverlay::CloseButtonRect(kWidth, kHeight);
  Frame f = Draw();
  // Nothing of the game shows: not in the corners, the middle, or beside the close button.
  for (Vector2 p : {Vector2(2, 2), Vector2(kWidth - 3, 2), Vector2(2, kHeight - 3), Vector2(kWidth / 2, kHeight / 2),
                    close.min - Vector2(4)})
    EXPECT_FALSE(Near(f.At(p), kGame)) << p.x << "," << p.y << " " << Describe(f.At(p));
  EXPECT_TRUE(Near(f.At(2, 2), {0.16f, 0.80f, 0.44f, 1})) << Describe(f.At(2, 2));

  Tap(close.Center());
  EXPECT_FALSE(AdNetwork::CurrentlyShowing());
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden"}));  // closed early: no reward
  EXPECT_TRUE(journal.empty());
  f = Draw();
  EXPECT_TRUE(Near(f.At(close.Center()), kGame)) << Describe(f.At(close.Center()));
  EXPECT_TRUE(Near(f.At(2, 2), kGame));
}

TEST_F(AdOverlayTest, WhileAnAdShowsPressesAndDragsNeverReachTheGame) {
  ShowFullscreen(AdFormat::Interstitial);
  const Vector2 middle{kWidth / 2, kHeight / 2};
  Tap(middle);
  Tap({5, 5});
  // A drag across the ad that ends on the close button began elsewhere: it only clicks the ad.
  InputEvent e;
  for (auto [type, at] : {std::pair{InputEvent::Type::MouseDown, middle},
                          std::pair{InputEvent::Type::MouseMove, middle + Vector2(0, 200)},
                          std::pair{InputEvent::Type::MouseUp, AdOverlay::CloseButtonRect(kWidth, kHeight).Center()}}) {
    e.type = type;
    e.position = at;
    world().GetInput().Queue(e);
    world().Frame(1.0 / 60);
  }
  EXPECT_TRUE(journal.empty()) << journal.size();
  EXPECT_EQ(seen, (std::vector<std::string>{"clicked", "clicked", "clicked"}));
  EXPECT_TRUE(AdNetwork::CurrentlyShowing());

  // Once it has played out, the same tap reaches the game again.
  Run(AdNetwork::Settings().adDuration);
  ASSERT_FALSE(AdNetwork::CurrentlyShowing());
  Tap(middle);
  EXPECT_EQ(journal, (PointerJournal{"screen.Down", "screen.Up", "screen.Click"}));
}

TEST_F(AdOverlayTest, AdViewsDrawInTheirPlaceAndTakeTheTapsThere) {
  AdNetwork::CreateAdView(AdFormat::Banner, kUnit, AdViewPosition::BottomCenter);
  AdNetwork::ShowAdView(AdFormat::Banner, kUnit);
  Run(0.2);  // loaded
  struct Case {
    AdFormat format;
    AdViewPosition position;
    Vector2 size;  // in screen pixels, at half the reference layout
  } cases[] = {
      {AdFormat::Banner, AdViewPosition::BottomCenter, {kWidth, 75}},
      {AdFormat::Banner, AdViewPosition::TopCenter, {kWidth, 75}},
      {AdFormat::MRec, AdViewPosition::Centered, {450, 375}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ads::AdFormatName(c.format) + std::string(" ") + std::to_string(static_cast<int>(c.position)));
    AdNetwork::HideAdView(AdFormat::Banner, kUnit);
    AdNetwork::HideAdView(AdFormat::MRec, kUnit);
    AdNetwork::CreateAdView(c.format, kUnit, c.position);
    AdNetwork::ShowAdView(c.format, kUnit);
    Run(0.2);
    const Rect r = AdOverlay::AdViewRect(c.format, c.position, kWidth, kHeight);
    EXPECT_NEAR(r.Size().x, c.size.x, 0.5f);
    EXPECT_NEAR(r.Size().y, c.size.y, 0.5f);
    const Frame f = Draw();
    // Inside the view's edge, and just outside it.
    const Vector2 inside{r.max.x - 4, r.Center().y};
    const Vector2 outside{r.max.x - 4, r.max.y + 3 < kHeight ? r.max.y + 3 : r.min.y - 3};
    EXPECT_FALSE(Near(f.At(inside), kGame, 0.2f)) << Describe(f.At(inside));
    EXPECT_TRUE(Near(f.At(outside), kGame)) << Describe(f.At(outside));
  }
  // The last one, the MREC, takes a tap on it; next to it the game does.
  seen.clear();
  const Rect mrec = AdOverlay::AdViewRect(AdFormat::MRec, AdViewPosition::Centered, kWidth, kHeight);
  AdNetwork::ViewEvents(AdFormat::MRec).onAdClicked.AddListener(
      [this](const std::string&, const ads::AdInfo&) { seen.push_back("mrec clicked"); });
  Tap(mrec.Center());
  EXPECT_EQ(seen, (std::vector<std::string>{"mrec clicked"}));
  EXPECT_TRUE(journal.empty());
  Tap({mrec.Center().x, mrec.max.y + 20});
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(AdOverlayTest, ToastShowsWhileCurrentFadesAtTheEndAndGoes) {
  LogCapture log;
  Toast::Show("Progress saved");
  const Rect pill = AdOverlay::ToastRect("Progress saved", kWidth, kHeight);
  ASSERT_GT(pill.Size().x, 100);
  EXPECT_LT(pill.max.y, kHeight * 0.3f);  // near the bottom
  EXPECT_NEAR(pill.Center().x, kWidth / 2.0f, 1);
  const Vector2 edge{pill.min.x + 10, pill.Center().y};  // inside the pill, left of the text
  auto pillOver = [](float alpha) { return glm::mix(kGame, Color{0.10f, 0.10f, 0.11f, 1}, 0.88f * alpha); };
  auto brightInside = [&](const Frame& f) {
    int n = 0;
    for (int y = static_cast<int>(pill.min.y); y < static_cast<int>(pill.max.y); ++y)
      for (int x = static_cast<int>(pill.min.x); x < static_cast<int>(pill.max.x); ++x) n += f.At(x, y).r > 0.8f;
    return n;
  };
  Frame f = Draw();
  EXPECT_TRUE(Near(f.At(edge), pillOver(1))) << Describe(f.At(edge));
  EXPECT_GT(brightInside(f), 100);  // white text

  // Halfway through its fade.
  world().Frame(Toast::ShortSeconds - AdOverlay::kToastFadeSeconds / 2 - 2.0 / 60);
  f = Draw();
  EXPECT_TRUE(Near(f.At(edge), pillOver(0.5f))) << Describe(f.At(edge));

  world().Frame(0.2);
  EXPECT_FALSE(Toast::Current());
  f = Draw();
  EXPECT_TRUE(Near(f.At(edge), kGame));
  EXPECT_EQ(brightInside(f), 0);
}

}  // namespace
}  // namespace engine::testing
