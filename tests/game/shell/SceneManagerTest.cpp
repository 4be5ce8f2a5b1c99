// The screen queue: scenes, popups, the back key, and screens that cannot be loaded.

#include <string>

#include <vector>

#include "ShellTestSupport.h"
#include "engine/runtime/Runtime.h"
#include "game/shell/LoadingShield.h"
#include "game/shell/SceneShield.h"

using Kelvana::SceneID;
using Kelvana::SceneManager;

namespace shelltest {
namespace {

class SceneQueueTest : public ShellTest {
 protected:
  // The base set-up comes first because it creates the Runtime in which Instance then makes the
  // manager. The scene assets are members, so they are registered before SetUp runs and stay so
  // until the fixture is destroyed.
  void SetUp() override {
    ShellTest::SetUp();
    manager = SceneManager::Instance();
  }
  bool ShieldActive() const { return manager->popupShield->gameObject()->ActiveSelf(); }
  float ShieldAlpha() const { return manager->popupShield->image->color.a; }

  ScopedSceneAsset gameplay{"Gameplay", ScreenAsset<ProbeScene>()};
  ScopedSceneAsset home{"HomeUI", ScreenAsset<ProbeScene>()};
  ScopedSceneAsset setting{"SettingUI", ScreenAsset<HeldPopup>()};
  ScopedSceneAsset gift{"GiftCodeUI", ScreenAsset<HeldPopup>()};
  ScopedSceneAsset giftHome{"GiftCodeHomeUI", ScreenAsset<HeldPopup>()};
  SceneManager* manager = nullptr;
};

TEST(SceneNamesTest, OnlyTheOpenableIdentifiersHaveNames) {
  using Kelvana::SceneNames;
  const std::vector<std::pair<int, std::string>> cases = {
      {-1, "InvalidScene"}, {0, "InvalidScene"}, {1, "Gameplay"},        {2, "SettingUI"},
      {5, "HomeUI"},        {8, "GiftCodeHomeUI"}, {9, "InvalidScene"}, {10, "InvalidScene"},
  };
  for (const auto& [id, name] : cases) {
    // Both routes from an identifier to its name must agree. Values outside the openable ones,
    // such as -1, 0 and 9, give "InvalidScene" and no error.
    EXPECT_EQ(SceneNames::GetSceneName(static_cast<SceneID>(id)), name) << id;
    EXPECT_EQ(Kelvana::ExtentionHelpers::GetName(static_cast<SceneID>(id)), name) << id;
  }
  // The way back from name to identifier is not a mirror of the way out: "GameManager" finds its
  // identifier although that identifier yields no asset name. Matching is case-sensitive, and an
  // unknown name gives END.
  EXPECT_EQ(SceneManager::GetSceneID("GameManager"), SceneID::GameManager);
  EXPECT_EQ(SceneManager::GetSceneID("HomeUI"), SceneID::HomeUI);
  EXPECT_EQ(SceneManager::GetSceneID("homeui"), SceneID::END);
}

TEST_F(SceneQueueTest, ClosingWithNothingOpenFinishesAtOnceAndTheNextActionWaitsAFrame) {
  SceneManager::CloseScene();
  SceneManager::OpenScene(SceneID::Gameplay);
  // The close has nothing to do and finishes within this frame, yet it uses the frame up. The
  // opening therefore stays queued, which gives a count of 1 and an idle manager.
  Frames(1);
  EXPECT_FALSE(manager->IsBusy());
  EXPECT_EQ(manager->QueuedCount(), 1u);
  Frames(1);
  EXPECT_TRUE(manager->IsBusy());  // waiting for the gameplay asset
}

TEST_F(SceneQueueTest, AnOpenedSceneIsAdoptedAndOutlivesItsAsset) {
  SceneManager::OpenScene(SceneID::Gameplay);
  RunQueue();
  auto* scene = Screen<ProbeScene>(SceneID::Gameplay);
  ASSERT_NE(scene, nullptr);
  // The Ref turns false when its object is destroyed, so it can be tested after frames in which a
  // plain pointer might dangle.
  engine::Ref<ProbeScene> ref(scene);
  // The asset's builder calls its object "Root", so the name seen here was given when the manager
  // took the screen over.
  EXPECT_EQ(scene->gameObject()->Name(), "Gameplay");
  EXPECT_EQ(scene->ID(), SceneID::Gameplay);
  EXPECT_EQ(scene->transform()->Parent(), manager->SceneNode());
  // These frames give the asset's own scene time to go. The screen survives because it now hangs
  // under the manager's SceneNode and no longer belongs to that scene.
  Frames(3);
  EXPECT_TRUE(ref);
  EXPECT_EQ(world->GetSceneByName("Gameplay"), nullptr);

  SceneManager::OpenScene(SceneID::Gameplay);  // already open: done at once, nothing added
  Frames(1);
  EXPECT_FALSE(manager->IsBusy());
  EXPECT_EQ(manager->VisibleScenes().size(), 1u);
}

TEST_F(SceneQueueTest, ReloadGivesAFreshObjectAndCloseScenesTakesEveryScene) {
  SceneManager::OpenScene(SceneID::Gameplay);
  SceneManager::OpenScene(SceneID::HomeUI);
  RunQueue();
  engine::Ref<ProbeScene> old(Screen<ProbeScene>(SceneID::Gameplay));
  SceneManager::ReloadScene(SceneID::Gameplay);
  RunQueue();
  // The extra frame lets the replaced object be destroyed before its Ref is checked.
  Frames(1);
  EXPECT_FALSE(old);
  ASSERT_NE(Screen<ProbeScene>(SceneID::Gameplay), nullptr);
  // Gameplay was opened before HomeUI but is now last in the list: a reload closes and opens
  // again, so the scene comes back as the topmost one.
  EXPECT_EQ(manager->VisibleScenes().back(), Screen<ProbeScene>(SceneID::Gameplay));

  SceneManager::CloseScenes();
  Frames(2);
  EXPECT_TRUE(manager->VisibleScenes().empty());
  EXPECT_EQ(manager->GetLoadedScene(SceneID::HomeUI), nullptr);
  // An empty list alone would not prove that the objects went too, so the node that holds the
  // scenes is checked as well.
  EXPECT_EQ(manager->SceneNode()->ChildCount(), 0);
}

TEST_F(SceneQueueTest, CloseSceneTakesTheTopmostSceneAndNeverAPopup) {
  SceneManager::OpenScene(SceneID::Gameplay);
  SceneManager::OpenScene(SceneID::HomeUI);
  SceneManager::OpenPopup(SceneID::SettingUI);
  RunQueue();
  engine::Ref<ProbeScene> gameplay(Screen<ProbeScene>(SceneID::Gameplay));
  engine::Ref<ProbeScene> home(Screen<ProbeScene>(SceneID::HomeUI));
  engine::Ref<HeldPopup> popup(Screen<HeldPopup>(SceneID::SettingUI));
  ASSERT_TRUE(popup);

  SceneManager::CloseScene(SceneID::SettingUI);  // a popup is no scene: nothing closes
  RunQueue();
  Frames(1);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->animatedOut, 0);
  EXPECT_EQ(manager->VisiblePopups(), std::vector<Kelvana::Popup*>{popup.Get()});
  EXPECT_EQ(manager->GetLoadedScene(SceneID::SettingUI), popup.Get());
  EXPECT_EQ(manager->VisibleScenes().size(), 2u);

  // Without an identifier the last visible scene is taken, here HomeUI. The popup lying above it
  // is neither chosen nor in the way.
  SceneManager::CloseScene();
  RunQueue();
  Frames(1);
  EXPECT_FALSE(home);
  ASSERT_TRUE(gameplay);
  EXPECT_EQ(manager->VisibleScenes(), std::vector<Kelvana::Scene*>{gameplay.Get()});
  EXPECT_EQ(manager->VisiblePopups().size(), 1u);
}

TEST_F(SceneQueueTest, ASecondPopupWaitsForTheFirstThenHidesIt) {
  // With hold set, an opening stays the current action until FinishIn is called, which lets the
  // test stop between the steps of the queue.
  HeldPopup::hold = true;
  SceneManager::OpenPopup(SceneID::SettingUI);
  SceneManager::OpenPopup(SceneID::GiftCodeUI);
  Frames(3);
  auto* first = Screen<HeldPopup>(SceneID::SettingUI);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->animatedIn, 1);
  EXPECT_TRUE(ShieldActive());
  // However many frames pass, the second popup is not even loaded while the first is still
  // animating in.
  Frames(10);
  EXPECT_EQ(first->animatedOut, 0);
  EXPECT_EQ(manager->GetLoadedScene(SceneID::GiftCodeUI), nullptr);

  // This ends the first opening. The next frame takes up the second, which begins by sending the
  // shown popup out. That popup is switched off inside FinishOut, and only then is the new one
  // loaded, adopted and animated in.
  first->FinishIn();
  Frames(1);
  EXPECT_EQ(first->animatedOut, 1);
  first->FinishOut();
  EXPECT_FALSE(first->gameObject()->ActiveSelf());
  Frames(2);
  auto* second = Screen<HeldPopup>(SceneID::GiftCodeUI);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->animatedIn, 1);
  second->FinishIn();
  EXPECT_FALSE(manager->IsBusy());
  // The list keeps the popups that made way, lowest first, so it holds both although only the
  // second can be seen.
  EXPECT_EQ(manager->VisiblePopups(), (std::vector<Kelvana::Popup*>{first, second}));
  EXPECT_EQ(manager->GetLoadedScene(SceneID::SettingUI), first);  // hidden, still cached
}

TEST_F(SceneQueueTest, OpeningTheShownPopupAgainDoesNothing) {
  SceneManager::OpenPopup(SceneID::SettingUI);
  RunQueue();
  SceneManager::OpenPopup(SceneID::SettingUI);
  Frames(1);
  EXPECT_FALSE(manager->IsBusy());
  // The count is still 1 from the first opening, so the repeated request ended without a second
  // animation.
  EXPECT_EQ(Screen<HeldPopup>(SceneID::SettingUI)->animatedIn, 1);
  EXPECT_EQ(manager->VisiblePopups().size(), 1u);
}

TEST_F(SceneQueueTest, ClosingTheTopPopupBringsTheLowerOneBackUnderTheShield) {
  SceneManager::OpenPopup(SceneID::SettingUI);
  SceneManager::OpenPopup(SceneID::GiftCodeUI);
  RunQueue();
  auto* lower = Screen<HeldPopup>(SceneID::SettingUI);
  engine::Ref<HeldPopup> top(Screen<HeldPopup>(SceneID::GiftCodeUI));
  SceneManager::ClosePopup();
  RunQueue();
  // Sixty frames are one second, long enough for a shield fade of about half a second to settle
  // before its alpha is read.
  Frames(60);
  EXPECT_FALSE(top);
  EXPECT_TRUE(lower->gameObject()->ActiveSelf());
  // One animation belongs to its own opening and the second to its return when the popup above it
  // closed.
  EXPECT_EQ(lower->animatedIn, 2);
  EXPECT_TRUE(ShieldActive());
  EXPECT_FLOAT_EQ(ShieldAlpha(), 0.8f);
}

TEST_F(SceneQueueTest, ClosePopupsAnimatesOnlyTheTopOneAndHidesTheShield) {
  SceneManager::OpenPopup(SceneID::SettingUI);
  SceneManager::OpenPopup(SceneID::GiftCodeUI);
  SceneManager::OpenPopup(SceneID::GiftCodeHomeUI);
  RunQueue();
  std::vector<engine::Ref<HeldPopup>> popups = {Screen<HeldPopup>(SceneID::SettingUI),
                                                 Screen<HeldPopup>(SceneID::GiftCodeUI),
                                                 Screen<HeldPopup>(SceneID::GiftCodeHomeUI)};
  const int lowerOuts = popups[0]->animatedOut;  // each lower one made way once
  // Hold is set only now, so the three openings ran through by themselves and just the closing
  // waits for the test.
  HeldPopup::hold = true;
  SceneManager::ClosePopups();
  Frames(1);
  EXPECT_EQ(popups[2]->animatedOut, 1);
  // The lower popups are already hidden, so they are closed without animating out a second time.
  EXPECT_EQ(popups[0]->animatedOut, lowerOuts);
  popups[2]->FinishOut();
  // The end of the top popup's animation completes the whole action inside FinishOut, with no
  // further frame needed. The 40 frames after it are for the destruction and for the shield's
  // fade-out.
  EXPECT_FALSE(manager->IsBusy());
  Frames(40);
  for (const auto& p : popups) EXPECT_FALSE(p);
  EXPECT_TRUE(manager->VisiblePopups().empty());
  EXPECT_FALSE(ShieldActive());
}

TEST_F(SceneQueueTest, TheBackKeyReachesOnlyTheTopmostScreen) {
  SceneManager::OpenScene(SceneID::Gameplay);
  SceneManager::OpenScene(SceneID::HomeUI);
  RunQueue();
  PressEscape();
  EXPECT_EQ(Screen<ProbeScene>(SceneID::HomeUI)->backPresses, 1);
  EXPECT_EQ(Screen<ProbeScene>(SceneID::Gameplay)->backPresses, 0);

  // Hold keeps the opening unfinished, so the key arrives while the manager is still busy. The
  // popup must receive it all the same, and HomeUI's count must stay at 1.
  HeldPopup::hold = true;
  SceneManager::OpenPopup(SceneID::SettingUI);
  Frames(3);
  PressEscape();  // while the popup's opening is still current
  EXPECT_EQ(Screen<HeldPopup>(SceneID::SettingUI)->backPresses, 1);
  EXPECT_EQ(Screen<ProbeScene>(SceneID::HomeUI)->backPresses, 1);
}

TEST_F(SceneQueueTest, AnAssetThatCannotBeOpenedIsReportedAndTheQueueGoesOn) {
  // No asset: the boot scene's identifier names none.
  SceneManager::OpenScene(SceneID::GameManager);
  // This request waits behind the failing one, so finding its screen later proves that the failure
  // released the queue.
  SceneManager::OpenScene(SceneID::Gameplay);
  RunQueue();
  EXPECT_TRUE(log.Contains("Scene asset 'InvalidScene' is not registered"));
  EXPECT_NE(Screen<ProbeScene>(SceneID::Gameplay), nullptr);

  // An asset without a screen.
  ScopedSceneAsset empty("WinUI", [] { engine::GameObject::Create("Nothing"); });
  SceneManager::OpenScene(SceneID::WinUI);
  // RunQueue gives up only after 120 frames. A result below 10 shows that the failed opening was
  // ended and did not wait for a screen that never comes.
  EXPECT_LT(RunQueue(), 10);
  EXPECT_TRUE(log.Contains("SceneManager: scene asset 'WinUI' holds no screen"));

  // A popup opened as a scene.
  SceneManager::OpenScene(SceneID::GiftCodeHomeUI);
  EXPECT_LT(RunQueue(), 10);
  EXPECT_TRUE(log.Contains("SceneManager: 'GiftCodeHomeUI' is a popup, not a scene"));
  // Only Gameplay is left as a scene: neither the empty asset nor the rejected popup was entered
  // in the list.
  EXPECT_EQ(manager->VisibleScenes().size(), 1u);
}

TEST_F(SceneQueueTest, AFailedPopupOpeningPutsBackWhatWasShown) {
  SceneManager::OpenPopup(SceneID::END);  // nothing shown: the shield goes again
  RunQueue();
  Frames(40);
  EXPECT_FALSE(ShieldActive());

  SceneManager::OpenPopup(SceneID::SettingUI);
  RunQueue();
  auto* shown = Screen<HeldPopup>(SceneID::SettingUI);
  SceneManager::OpenPopup(SceneID::GameManager);  // the shown popup made way: it comes back
  EXPECT_LT(RunQueue(), 10);
  EXPECT_TRUE(shown->gameObject()->ActiveSelf());
  // The popup animated in once when opened and once more when the failed opening brought it back.
  EXPECT_EQ(shown->animatedIn, 2);
  // Forty frames are longer than a fade-out, so a hide still running from the failed opening would
  // have switched the shield off by now.
  Frames(40);
  EXPECT_TRUE(ShieldActive());
}

TEST_F(SceneQueueTest, AManagerMadeOnFirstUseAdoptsTheLoadedScreenAndBuildsItsShields) {
  // The old Runtime is destroyed before the new one is built. A plain assignment would construct
  // the new one first and have both alive for a moment. The manager pointer from SetUp dangles
  // from here until it is fetched again below.
  world.reset();
  world = std::make_unique<engine::Runtime>();
  // The run started straight in the gameplay scene, with a popup loaded beside it.
  world->LoadSceneImmediate("Gameplay");
  world->LoadSceneAsync("SettingUI");
  // The popup was requested asynchronously, so it needs this frame to be loaded before the manager
  // is made.
  Frames(1);
  manager = SceneManager::Instance();
  // No frame has run since Instance, so the adoption happens while the manager is being made and
  // does not go through the queue.
  ASSERT_EQ(manager->VisibleScenes().size(), 1u);
  ASSERT_EQ(manager->VisiblePopups().size(), 1u);
  engine::Ref<Kelvana::Scene> gameplay(manager->VisibleScenes()[0]);
  engine::Ref<Kelvana::Popup> setting(manager->VisiblePopups()[0]);
  EXPECT_EQ(gameplay->ID(), SceneID::Gameplay);
  EXPECT_EQ(setting->ID(), SceneID::SettingUI);
  EXPECT_EQ(gameplay->transform()->Parent(), manager->SceneNode());
  EXPECT_EQ(setting->transform()->Parent(), manager->PopupNode());
  Frames(3);
  EXPECT_TRUE(gameplay);
  EXPECT_TRUE(setting);
  // The scenes the screens came from are gone, while the screens live on under the manager's
  // nodes.
  EXPECT_EQ(world->GetSceneByName("Gameplay"), nullptr);
  EXPECT_EQ(world->GetSceneByName("SettingUI"), nullptr);

  ASSERT_TRUE(manager->popupShield);
  ASSERT_TRUE(manager->loadingShield);
  engine::Transform* root = manager->transform();
  // Sibling order gives the layers. If the scene node has index i, the popup shield has i + 1 and
  // the popup node i + 2, so the shield lies between scenes and popups. The loading shield is the
  // last child, above them all.
  const int scenes = manager->SceneNode()->GetSiblingIndex();
  const int shield = manager->popupShield->transform()->GetSiblingIndex();
  const int popups = manager->PopupNode()->GetSiblingIndex();
  EXPECT_EQ(shield, scenes + 1);
  EXPECT_EQ(popups, shield + 1);
  EXPECT_EQ(manager->loadingShield->transform()->GetSiblingIndex(), root->ChildCount() - 1);

  bool covered = false;
  SceneManager::ShowLoading([&] { covered = true; });
  // The cover fades in over half a second, which is 30 frames, and one more leaves room for
  // rounding.
  Frames(31);
  EXPECT_TRUE(covered);
}

}  // namespace
}  // namespace shelltest
