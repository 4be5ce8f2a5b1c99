// The boot scene as the application opens it.

#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "content/shell/ShellContent.h"
#include "engine/ui/Canvas.h"
#include "game/services/AdsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/LoadingShield.h"
#include "game/shell/SceneShield.h"

namespace shelltest {
namespace {

using BootSceneTest = ShellTest;

TEST_F(BootSceneTest, BootsThroughTheGameManagerAndAsksForTheGameplayScene) {
  // The content has to be registered first, because the load looks the scene up by name and
  // returns null for one it does not know.
  content::RegisterShell();
  ASSERT_NE(world->LoadSceneImmediate("GameManager"), nullptr);
  // Boot takes up to three frames, and the scene manager needs another to carry out the queued
  // opening. Six leave some to spare.
  Frames(6);

  std::vector<std::string> story;
  for (const std::string& line : log.Lines())
    if (line.rfind("GameManager: ", 0) == 0 || line.rfind("SceneManager: ", 0) == 0) story.push_back(line);
  // This has to stop the test when it fails, since begin() + 4 would otherwise run past the end of
  // a shorter list.
  ASSERT_GE(story.size(), 4u);
  // Only the first four lines are compared. What follows depends on whether the gameplay asset can
  // be opened, and that is left free.
  EXPECT_EQ(std::vector<std::string>(story.begin(), story.begin() + 4),
            (std::vector<std::string>{"GameManager: InitializingFirebase", "GameManager: InitializingConfig",
                                      "GameManager: Initialized", "SceneManager: OpenScene Gameplay"}));
  EXPECT_EQ(Kelvana::GameManager::Instance()->GetState(), Kelvana::GameManager::State::Initialized);
  EXPECT_TRUE(Kelvana::AdsManager::Instance()->isBannerShowing);
  // Whether or not a gameplay scene asset exists yet, the queue is free again.
  Frames(4);
  EXPECT_FALSE(Kelvana::SceneManager::Instance()->IsBusy());
}

TEST_F(BootSceneTest, TheShieldsAreWiredAndLayered) {
  content::RegisterShell();
  world->LoadSceneImmediate("GameManager");
  Kelvana::SceneManager* manager = Kelvana::SceneManager::Instance();
  // The plain name and the non-persistent scene show that Instance found the manager authored in
  // the boot scene and did not make one of its own.
  EXPECT_EQ(manager->gameObject()->Name(), "SceneManager");
  EXPECT_FALSE(manager->gameObject()->scene()->IsPersistent());

  // On the manager's canvas: scenes, then the popup shield, then popups.
  engine::Transform* root = manager->transform();
  ASSERT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(root->GetChild(0), manager->SceneNode());
  EXPECT_EQ(root->GetChild(1), manager->popupShield->transform());
  EXPECT_EQ(root->GetChild(2), manager->PopupNode());
  // The popup shield starts switched off, so it covers nothing until a popup needs it.
  EXPECT_FALSE(manager->popupShield->gameObject()->ActiveSelf());

  // The loading shield draws on a canvas above the manager's.
  auto* managerCanvas = manager->gameObject()->GetComponent<engine::Canvas>();
  // The canvas is searched for from the shield upwards. As it is a separate one, child order
  // cannot settle which lies on top, and the sorting orders are compared instead.
  engine::Canvas* loadingCanvas = manager->loadingShield->gameObject()->GetComponentInParent<engine::Canvas>();
  ASSERT_NE(managerCanvas, nullptr);
  ASSERT_NE(loadingCanvas, nullptr);
  EXPECT_GT(loadingCanvas->sortingOrder, managerCanvas->sortingOrder);
  EXPECT_TRUE(manager->loadingShield->icon);

  bool covered = false;
  Kelvana::SceneManager::ShowLoading([&] { covered = true; });
  // Running the fade to its callback shows that the authored shield works, beyond merely being
  // linked: 31 frames are one more than its half second.
  Frames(31);
  EXPECT_TRUE(covered);
}

}  // namespace
}  // namespace shelltest
