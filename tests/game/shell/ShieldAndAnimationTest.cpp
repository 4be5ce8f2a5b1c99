// Shields, the loading screen, popup animations and the loading bar.

#include <cmath>

#include "ShellTestSupport.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/LoadingShield.h"
#include "game/shell/LoadingUI.h"
#include "game/shell/PopupAnimation.h"
#include "game/shell/SceneShield.h"
#include "game/shell/ShellTweens.h"

using Kelvana::SceneID;
using Kelvana::SceneManager;

namespace shelltest {
namespace {

using ShieldTest = ShellTest;

// Builds a shield ready for Show. The Image is added before the SceneShield because no line here
// assigns shield->image, so the shield has to find it on its own object. The object is then
// switched off, which leaves it to Show to switch it on.
Kelvana::SceneShield* MakeShield() {
  auto* go = engine::GameObject::Create("Shield");
  go->AddComponent<engine::Image>();
  auto* shield = go->AddComponent<Kelvana::SceneShield>();
  go->SetActive(false);
  return shield;
}

TEST_F(ShieldTest, TheLastOfHideAndShowWins) {
  Kelvana::SceneShield* shield = MakeShield();
  EXPECT_EQ(shield->image->color, engine::Color(0, 0, 0, 0));
  shield->Show(0.6f);
  Frames(40);
  // No frame runs between Hide and Show. If the end of the fade-out were still pending, it would
  // switch the object off during the 40 frames that follow.
  shield->Hide();
  shield->Show(0.5f);
  Frames(40);
  EXPECT_TRUE(shield->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(shield->image->color.a, 0.5f);

  shield->Hide();
  // At 60 frames a second the half-second fade ends at frame 30. After 29 frames (0.483 s) the
  // shield must still be active, and after 31 (0.517 s) it must be off.
  Frames(29);
  EXPECT_TRUE(shield->gameObject()->ActiveSelf());  // active until its fade-out ends
  Frames(2);
  EXPECT_FALSE(shield->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(shield->image->color.a, 0.0f);
}

// A Show that ended the fade-out instead of cancelling it would flash the shield to transparent.
TEST_F(ShieldTest, ShowDuringAFadeOutFadesOnFromWhereItIs) {
  Kelvana::SceneShield* shield = MakeShield();
  shield->Show(0.8f);
  Frames(40);
  shield->Hide();
  Frames(10);
  const float partway = shield->image->color.a;
  // These two bounds make sure the fade was caught midway. At either end the checks below would
  // prove nothing.
  ASSERT_GT(partway, 0.1f);
  ASSERT_LT(partway, 0.8f);
  shield->Show(0.8f);
  EXPECT_TRUE(shield->gameObject()->ActiveSelf());
  // Show must not move the alpha at the moment of the call. It starts from the present value and
  // rises from the next frame on.
  EXPECT_FLOAT_EQ(shield->image->color.a, partway);
  Frames(1);
  EXPECT_GT(shield->image->color.a, partway);
  Frames(40);
  EXPECT_TRUE(shield->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(shield->image->color.a, 0.8f);
}

TEST_F(ShieldTest, AGameWideStopSparesTheShellsFades) {
  Kelvana::SceneShield* shield = MakeShield();
  bool shown = false;
  shield->Show(0.8f, [&] { shown = true; });
  Frames(5);
  // Stops every tween except those that carry the shell's id. The fade is 5 frames old here, and
  // 30 more take it past its 30 frames, so the callback comes only if the tween was spared.
  engine::Tweens::KillAll(false, {Kelvana::kShellTweenId});
  Frames(30);
  EXPECT_TRUE(shown);
}

TEST_F(ShieldTest, ShowLoadingWithACallbackCoversTheScreenWithoutTheIcon) {
  SceneManager* manager = SceneManager::Instance();
  Kelvana::LoadingShield* loading = manager->loadingShield.Get();
  bool covered = false;
  SceneManager::ShowLoading([&] { covered = true; });
  // This is one frame short of the 30-frame fade, so the callback must still be waiting. Two
  // frames later it must have run.
  Frames(29);
  EXPECT_FALSE(covered);
  Frames(2);
  EXPECT_TRUE(covered);
  // With a callback the cover becomes fully opaque and the icon stays off. Without one, as in the
  // next test, it stops at 0.7 and shows the icon.
  EXPECT_FLOAT_EQ(loading->image->color.a, 1.0f);
  EXPECT_FALSE(loading->icon->gameObject()->ActiveSelf());
}

TEST_F(ShieldTest, TheLoadingIconSpinsOnlyWhileShown) {
  SceneManager::Instance();
  Kelvana::LoadingShield* loading = SceneManager::Instance()->loadingShield.Get();
  engine::Transform* icon = loading->icon->transform();
  auto angle = [icon] { return icon->LocalEulerAngles().z; };

  SceneManager::ShowLoading();
  Frames(40);
  EXPECT_TRUE(loading->icon->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(loading->image->color.a, 0.7f);
  EXPECT_FLOAT_EQ(loading->icon->color.a, 1.0f);
  const float a = angle();
  Frames(10);
  // The difference is taken without its sign, so the test does not depend on which way the icon
  // turns.
  EXPECT_GT(std::abs(angle() - a), 1.0f);

  SceneManager::HideLoading();
  Frames(40);
  EXPECT_FALSE(loading->gameObject()->ActiveSelf());
  // The angle is read only after the fade-out has ended, because the icon may still turn while the
  // shield is fading.
  const float stopped = angle();
  Frames(10);
  EXPECT_FLOAT_EQ(angle(), stopped);
}

// Records where the popup's panel and the popup itself were when the popup was destroyed.
class FinalPose : public engine::Component {
 public:
  // The values are static because the component dies with the popup and the test reads them
  // afterwards. Each destroyed popup overwrites those of the one before.
  static inline engine::Vector3 panelPosition{}, scale{};
  void OnDestroy() override {
    // Child 0 is the panel that RegisterPopup creates, so a popup carrying this component needs at
    // least that one child when it is destroyed.
    panelPosition = transform()->GetChild(0)->LocalPosition();
    scale = transform()->LocalScale();
  }
};

// A popup asset whose animation is chosen by the test.
class PopupAnimationTest : public ShellTest {
 protected:
  template <class Anim, class Setup>
  void RegisterPopup(Setup setup) {
    // The builder runs later, when the popup is opened, so setup is captured by value. On a second
    // call emplace first destroys the earlier registration, which puts its predecessor back, and
    // only then registers the new one.
    _asset.emplace("GiftCodeHomeUI", [setup] {
      auto* root = engine::GameObject::Create("Root");
      root->SetActive(false);  // wired before it wakes, like authored data
      auto* popup = root->AddComponent<Kelvana::Popup>();
      root->AddComponent<FinalPose>();
      auto* panel = engine::GameObject::Create("Panel", root->transform());
      auto* anim = root->AddComponent<Anim>();
      // The link goes both ways: the animation needs the popup it moves, and the popup needs the
      // animation it starts. Both are set, along with the test's own values, before the object is
      // switched on.
      anim->popup = popup;
      popup->animation = anim;
      setup(*anim, panel->transform());
      root->SetActive(true);
    });
  }
  // Right after ClosePopup the request is only queued and IsBusy is still false. A loop that
  // tested IsBusy alone would end before the closing began.
  static bool Pending() { return SceneManager::Instance()->IsBusy() || SceneManager::Instance()->QueuedCount() > 0; }
  Kelvana::Popup* Opened() { return Screen<Kelvana::Popup>(SceneID::GiftCodeHomeUI); }

  std::optional<ScopedSceneAsset> _asset;
};

TEST_F(PopupAnimationTest, AFlightWithoutTargetOrDurationIsOverAtOnce) {
  for (int variant = 0; variant < 2; ++variant) {
    // Variant 0: a target but no duration; variant 1: a duration but no target.
    RegisterPopup<Kelvana::PopupFlyingAnimation>([variant](Kelvana::PopupFlyingAnimation& a, engine::Transform* panel) {
      if (variant == 0) {
        a.target = panel;
        a.duration = 0;
      }
    });
    SceneManager::OpenPopup(SceneID::GiftCodeHomeUI);
    EXPECT_LE(RunQueue(), 3) << variant;  // start, load, adopt: no frames of flight
    SceneManager::ClosePopup();
    EXPECT_EQ(RunQueue(), 1) << variant;
    // This frame lets the closed popup go. If it were still shown, the next round's OpenPopup
    // would find it open and do nothing.
    Frames(1);
  }
}

TEST_F(PopupAnimationTest, AFlightEndsExactlyOnItsMarksWhateverTheFrameTimes) {
  RegisterPopup<Kelvana::PopupFlyingAnimation>([](Kelvana::PopupFlyingAnimation& a, engine::Transform* panel) {
    a.target = panel;
    a.from = {0, -2000};
    a.to = {0, 40};
  });
  SceneManager::OpenPopup(SceneID::GiftCodeHomeUI);
  Frames(2);  // load and adopt
  engine::Transform* panel = Opened()->transform()->GetChild(0);
  EXPECT_EQ(panel->LocalPosition(), engine::Vector3(0, -2000, 0));
  const double uneven[] = {0.013, 0.051, 0.007, 0.033, 0.11};
  // The frame times add up to 0.214 s for every five frames and do not divide the flight evenly.
  // The limit of 200 stops a flight that never ends.
  for (int i = 0; i < 200 && SceneManager::Instance()->IsBusy(); ++i) world->Frame(uneven[i % 5]);
  EXPECT_FALSE(SceneManager::Instance()->IsBusy());
  // The comparison is exact on purpose: the last step must set the mark itself and not stop
  // wherever the final frame happened to land.
  EXPECT_EQ(panel->LocalPosition(), engine::Vector3(0, 40, 0));
  auto* flight = Opened()->gameObject()->GetComponent<Kelvana::PopupFlyingAnimation>();
  // The animation component is enabled only while a flight is under way.
  EXPECT_FALSE(flight->Enabled());

  engine::Ref<Kelvana::Popup> popup(Opened());
  int n = 0;
  SceneManager::ClosePopup();
  for (; n < 200 && Pending(); ++n) world->Frame(uneven[n % 5]);
  Frames(1);
  // The closing has to take a number of frames, or a jump straight to the end position would pass
  // as well. The popup is destroyed by then, so the panel's last position comes from FinalPose.
  EXPECT_GT(n, 5);
  EXPECT_FALSE(popup);
  EXPECT_EQ(FinalPose::panelPosition, engine::Vector3(0, -2000, 0));
}

// Fast at the start of the way in and slowing into place, on the smoothed frame time: one long
// frame after steady ones moves the flight by the smoothed step, not the raw one.
TEST_F(PopupAnimationTest, AFlightEasesOnTheSmoothedFrameTime) {
  RegisterPopup<Kelvana::PopupFlyingAnimation>([](Kelvana::PopupFlyingAnimation& a, engine::Transform* panel) {
    a.target = panel;
    a.from = {0, -2000};
    a.to = {0, 40};
    a.duration = 0.5f;
  });
  Frames(10);  // steady frames: the smoothed time equals the raw one
  SceneManager::OpenPopup(SceneID::GiftCodeHomeUI);
  Frames(2);
  auto* flight = Opened()->gameObject()->GetComponent<Kelvana::PopupFlyingAnimation>();
  ASSERT_TRUE(flight->Enabled());
  const float before = flight->Time();
  ASSERT_LT(before, 0.1f);

  world->Frame(0.1);
  // The smoothed time moves a fifth of the way towards the raw one: 0.01667 + (0.1 - 0.01667) *
  // 0.2 = 0.0333 s. The flight must advance by that and not by 0.1 s.
  const float smoothStep = 1.0f / 60 + (0.1f - 1.0f / 60) * 0.2f;
  const float t = before + smoothStep;
  EXPECT_NEAR(flight->Time(), t, 1e-4);
  // u is the share of the flight still left, and squaring it gives the fast start and slow
  // arrival. At t = 0.05, u is 0.9 and y is 40 - 2040 * 0.81 = -1612.4.
  const float u = 1.0f - t / 0.5f;
  const float y = 40 + (-2000 - 40) * u * u;
  EXPECT_NEAR(Opened()->transform()->GetChild(0)->LocalPosition().y, y, 0.5f);
}

TEST_F(PopupAnimationTest, APoppingPopupStartsAndEndsAtScaleZero) {
  RegisterPopup<Kelvana::PopupPoppingAnimation>([](Kelvana::PopupPoppingAnimation&, engine::Transform*) {});
  SceneManager::OpenPopup(SceneID::GiftCodeHomeUI);
  Frames(2);
  engine::Transform* t = Opened()->transform();
  EXPECT_EQ(t->LocalScale(), engine::Vector3(0, 0, 0));
  bool overshot = false;
  for (int i = 0; i < 60 && SceneManager::Instance()->IsBusy(); ++i) {
    Frames(1);
    // The margin of 0.01 keeps rounding around the final scale of 1 from counting as an overshoot.
    overshot = overshot || t->LocalScale().x > 1.01f;
  }
  EXPECT_TRUE(overshot);
  EXPECT_EQ(t->LocalScale(), engine::Vector3(1, 1, 1));

  // The way out first swells a little, then shrinks to nothing.
  engine::Ref<engine::Transform> popup(t);
  bool swelled = false;
  SceneManager::ClosePopup();
  for (int i = 0; i < 30 && Pending(); ++i) {
    Frames(1);
    // The popup may be destroyed during the last of these frames, so the Ref is tested before its
    // scale is read.
    swelled = swelled || (popup && popup->LocalScale().x > 1.01f);
  }
  EXPECT_FALSE(Pending());
  EXPECT_TRUE(swelled);
  Frames(1);
  EXPECT_EQ(FinalPose::scale, engine::Vector3(0, 0, 0));
}

TEST_F(ShieldTest, TheLoadingBarFillsItsTrackThenTheScreenGoes) {
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* screen = engine::GameObject::Create("Loading", canvas->transform());
  // The screen stays off while its parts are built and linked, so LoadingUI first wakes with its
  // track, bar and time already set.
  screen->SetActive(false);
  auto* bg = engine::GameObject::Create("Bg", screen->transform())->AddComponent<engine::RectTransform>();
  bg->Place({0.5f, 0.5f}, {600, 40});
  auto* bar = engine::GameObject::Create("Bar", screen->transform())->AddComponent<engine::RectTransform>();
  // The track is 600 wide and centred, so its left edge lies at -300. The bar starts there with
  // width 0 and its pivot on its own left edge, and therefore grows to the right only.
  bar->Place({0.5f, 0.5f}, {0, 40}, {-300, 0}, {0, 0.5f});
  auto* ui = screen->AddComponent<Kelvana::LoadingUI>();
  ui->progressBg = bg;
  ui->progressBar = bar;
  ui->fakeLoadTime = 1.0f;
  engine::Ref<engine::GameObject> ref(screen);
  screen->SetActive(true);

  Frames(30);
  // Thirty frames are half of the one-second load. Linear filling would give 300 of the 600, and
  // the ease must be ahead of that without having finished.
  const float half = bar->Size().x;
  EXPECT_GT(half, 300.0f);  // the default ease runs ahead of linear
  EXPECT_LT(half, 600.0f);
  EXPECT_FLOAT_EQ(bar->Size().y, 40.0f);
  // This brings the total to 61 frames, just past the 60 of the full load. By then the screen's
  // object must be destroyed, not merely switched off.
  Frames(31);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace shelltest
