// The cheat menu: its unlock sequence, its jumps (each on a fresh home screen), the level list
// and the experiment switch; and the frame-rate label.

#include <gtest/gtest.h>

#include "content/popups/PopupsContent.h"
#include "engine/core/Time.h"
#include "game/level/LevelManager.h"
#include "game/screens/CheatMenu.h"
#include "game/screens/FPS.h"
#include "tests/game/screens/PopupsTestSupport.h"

namespace {

using Kelvana::CheatMenu;
using Kelvana::Profile;
using Kelvana::SceneID;
using Kelvana::SceneManager;
using Corner = CheatMenu::Corner;

// Drives the cheat menu through screen taps and button clicks. Most tests unlock it first, since
// its canvas stays disabled until the corner sequence is complete. A click changes the profile at
// once, but scene changes wait in a queue, so checks on loaded scenes come after RunQueue. Probe
// scenes take the place of the home screen and money display, which lets a jump be followed
// without their real content.
class CheatMenuTest : public popupstest::PopupsTest {
 protected:
  void SetUp() override {
    popupstest::PopupsTest::SetUp();
    content::popups::BuildCheatMenu(nullptr);
    menu = CheatMenu::Instance();
    Frames(1);
  }
  void PressCorner(Corner c) {
    // Taps land 20 units inside the edges of a 1080 by 1920 screen whose y grows upwards, so 1060
    // and 1900 are the right and top sides.
    const float x = c == Corner::TopLeft || c == Corner::BottomLeft ? 20.0f : 1060.0f;
    const float y = c == Corner::TopLeft || c == Corner::TopRight ? 1900.0f : 20.0f;
    Tap({x, y});
  }
  void Unlock() {
    // The sequence is dereferenced unchecked, so a build without one cannot run these tests;
    // TenCornerPressesInOrderUnlockIt asserts that it is there.
    for (Corner c : *CheatMenu::UnlockSequence()) PressCorner(c);
  }
  bool Open() const { return menu->canvas->Enabled(); }
  /// Opens the gameplay scene with a home screen and a money display over it.
  void OpenRun() {
    for (SceneID id : {SceneID::Gameplay, SceneID::HomeUI, SceneID::GlobalUI}) SceneManager::OpenScene(id);
    RunQueue();
  }
  std::vector<Kelvana::LevelButton*> VisibleRows() const {
    std::vector<Kelvana::LevelButton*> rows;
    for (engine::Transform* t : menu->levelSelector->scroll->content->transform()->Children())
      if (t->gameObject()->ActiveInHierarchy()) rows.push_back(t->gameObject()->GetComponent<Kelvana::LevelButton>());
    return rows;
  }

  // As members, the scene assets exist before SetUp runs and outlive TearDown.
  shelltest::ScopedSceneAsset home{"HomeUI", shelltest::ScreenAsset<shelltest::ProbeScene>()};
  shelltest::ScopedSceneAsset global{"GlobalUI", shelltest::ScreenAsset<shelltest::ProbeScene>()};
  CheatMenu* menu = nullptr;
};

TEST_F(CheatMenuTest, TenCornerPressesInOrderUnlockIt) {
  ASSERT_TRUE(CheatMenu::UnlockSequence());
  const auto& seq = *CheatMenu::UnlockSequence();
  for (int i = 0; i < 9; ++i) PressCorner(seq[static_cast<size_t>(i)]);
  EXPECT_FALSE(Open());
  EXPECT_EQ(menu->Counter(), 9);
  PressCorner(seq[9]);
  EXPECT_TRUE(Open());
  // While the menu is locked, a tap outside the corners resets the count. Once it is open, the
  // same tap changes neither the count nor the canvas.
  Tap({540, 960});
  EXPECT_TRUE(Open()) << "stays open for the run";
  EXPECT_EQ(menu->Counter(), 10);
}

TEST_F(CheatMenuTest, AStrayPressStartsTheSequenceAgain) {
  const auto& seq = *CheatMenu::UnlockSequence();
  for (int i = 0; i < 5; ++i) PressCorner(seq[static_cast<size_t>(i)]);
  Tap({540, 960});  // in no corner
  EXPECT_EQ(menu->Counter(), 0);
  // These are the other half of the sequence: had the stray tap been ignored, 5 + 5 presses would
  // have opened the menu.
  for (int i = 5; i < 10; ++i) PressCorner(seq[static_cast<size_t>(i)]);
  EXPECT_FALSE(Open());
  Unlock();
  EXPECT_TRUE(Open());
}

TEST_F(CheatMenuTest, CornersScaleWithTheCanvasWidth) {
  struct Case {
    engine::Vector2 p;
    float width;
    Corner corner;
  };
  // A corner is a square of 100 units at width 1080, with its edges excluded: 100 and 980 are
  // already outside. At 1440 all scales by 4/3, so the side becomes 133.3 and the top band starts
  // at 1820 * 4/3 = 2426.7, between the 2426 and 2427 cases. A width of zero gives no corner.
  const Case cases[] = {
      {{99.9f, 1820.1f}, 1080, Corner::TopLeft},   {{100, 1900}, 1080, Corner::None},
      {{980.1f, 99}, 1080, Corner::BottomRight},   {{980, 10}, 1080, Corner::None},
      {{10, 10}, 1080, Corner::BottomLeft},        {{1070, 1821}, 1080, Corner::TopRight},
      {{133.2f, 2500}, 1440, Corner::TopLeft},     {{133.4f, 2500}, 1440, Corner::None},
      {{10, 2426}, 1440, Corner::None},            {{10, 2427}, 1440, Corner::TopLeft},
      {{10, 10}, 0, Corner::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheatMenu::Classify(c.p, c.width), c.corner) << c.p.x << "," << c.p.y << " on " << c.width;
}

TEST_F(CheatMenuTest, SequenceSettingMustNameTenCorners) {
  EXPECT_THROW(CheatMenu::ParseSequence("TopLeft,TopRight"), std::invalid_argument);
  // Ten names this time, so it is the unknown last one that is refused. The next case shows that a
  // space after a comma is allowed.
  EXPECT_THROW(CheatMenu::ParseSequence("TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,Middle"),
               std::invalid_argument);
  EXPECT_EQ(CheatMenu::ParseSequence("TopLeft, BottomRight,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft,TopLeft")[1],
            Corner::BottomRight);
}

TEST_F(CheatMenuTest, JumpsReloadTheGameplayUnderAFreshHomeScreen) {
  Unlock();
  OpenRun();
  const auto* homeBefore = SceneManager::Instance()->GetLoadedScene(SceneID::HomeUI);
  const auto* gameplayBefore = SceneManager::Instance()->GetLoadedScene(SceneID::Gameplay);
  // Without a home screen loaded beforehand, the later check that it is gone would pass for
  // nothing.
  ASSERT_NE(homeBefore, nullptr);
  Profile::SetLevel(1);
  menu->prevButton->onClick.Invoke();
  EXPECT_EQ(Profile::Level(), 1) << "the previous level of level 1 is level 1";
  RunQueue();
  EXPECT_EQ(SceneManager::Instance()->GetLoadedScene(SceneID::HomeUI), nullptr) << "the old home screen is gone";
  EXPECT_EQ(SceneManager::Instance()->GetLoadedScene(SceneID::GlobalUI), nullptr);
  // The old pointer is only compared, not followed, because its scene has been replaced by now.
  EXPECT_NE(SceneManager::Instance()->GetLoadedScene(SceneID::Gameplay), gameplayBefore) << "a fresh gameplay scene";
  menu->nextButton->onClick.Invoke();
  EXPECT_EQ(Profile::Level(), 2);
  menu->restartButton->onClick.Invoke();
  EXPECT_EQ(Profile::Level(), 2);
}

TEST_F(CheatMenuTest, LevelListMarksTheCurrentLevelAndJumpsToARow) {
  const auto levels = Kelvana::LevelManager::Levels();
  ASSERT_GE(levels->size(), 3u);
  Unlock();
  Profile::SetLevel(1);
  menu->levelButton->onClick.Invoke();
  Frames(2);
  const auto rows = VisibleRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]->text->text, "1 - " + (*levels)[0]);
  EXPECT_FALSE(rows[0]->button->interactable) << "the current level";
  EXPECT_TRUE(rows[1]->button->interactable);
  // Past the end of the catalogue the level wraps round it, and so does its row.
  Profile::SetLevel(static_cast<std::int32_t>(levels->size()) + 3);
  menu->levelButton->onClick.Invoke();  // hide
  menu->levelButton->onClick.Invoke();  // show again: the current row at the top
  const auto wrapped = VisibleRows();
  ASSERT_FALSE(wrapped.empty());
  EXPECT_EQ(menu->levelSelector->FirstVisible(), 2);
  Kelvana::LevelButton* current = nullptr;
  for (auto* r : wrapped)
    if (r->Index() == 2) current = r;
  ASSERT_NE(current, nullptr);
  EXPECT_FALSE(current->button->interactable);
  // Choosing a row plays that level and hides the list.
  OpenRun();
  Kelvana::LevelButton* pick = nullptr;
  for (auto* r : wrapped)
    if (r->Index() == 4) pick = r;
  ASSERT_NE(pick, nullptr);
  pick->button->onClick.Invoke();
  // Row 4 is level 5. The level and the hidden list are visible at once; only the scene change
  // needs the queue.
  EXPECT_EQ(Profile::Level(), 5);
  EXPECT_FALSE(menu->levelSelector->gameObject()->ActiveSelf());
  RunQueue();
  EXPECT_EQ(SceneManager::Instance()->GetLoadedScene(SceneID::HomeUI), nullptr);
}

TEST_F(CheatMenuTest, ChosenExperimentIsDisabledNextTime) {
  Unlock();
  menu->experimentButton->onClick.Invoke();
  Frames(2);
  const auto& buttons = menu->experimentSelector->Buttons();
  ASSERT_EQ(buttons.size(), Kelvana::ExperimentManager::Experiments().size());
  Kelvana::ExperimentButton* other = nullptr;
  for (const auto& b : buttons) {
    // Just the active experiment's button is disabled. The loop keeps the last of the enabled ones
    // as the one to choose.
    EXPECT_EQ(b->button->interactable, b->Experiment() != Kelvana::ExperimentManager::ActiveExperiment());
    if (b->button->interactable) other = b.Get();
  }
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text->text, Kelvana::ToString(other->Experiment()));
  other->button->onClick.Invoke();
  EXPECT_EQ(Kelvana::ExperimentManager::ActiveExperiment(), other->Experiment());
  EXPECT_FALSE(menu->experimentSelector->gameObject()->ActiveSelf());
  menu->experimentButton->onClick.Invoke();
  // The pointer from the first showing still serves here: the list keeps its buttons when it
  // reopens and only refreshes which one is disabled.
  EXPECT_FALSE(other->button->interactable);
  RunQueue();
}

TEST_F(CheatMenuTest, FrameRateLabelShowsTwoDigits) {
  Unlock();
  engine::GameObject* go = engine::GameObject::Create("Fps");
  auto* fps = go->AddComponent<Kelvana::FPS>();
  fps->fpsText = go->AddComponent<engine::Label>();
  // 12 frames of 0.2 s are 2.4 s at 5 frames a second, padded to two digits. The 130 shorter
  // frames below last about 2.2 s, enough for the label to leave the old rate behind.
  Frames(12, 0.2);
  EXPECT_EQ(fps->fpsText->text, "05FPS");
  Frames(130, 1.0 / 60.0);
  EXPECT_EQ(fps->fpsText->text, "60FPS");
}

}  // namespace
