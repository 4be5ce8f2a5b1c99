// The "Gameplay" scene asset built headless, and the run levels it builds: everything the rules
// look for must be there and wired.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/finish/FinishArea.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/level/DataConfigSO.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/level/LevelsCheck.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/services/Profile.h"
#include "game/shell/Singleton.h"
#include "game/shell/SceneManager.h"
#include "tests/content/support/GameplaySceneFixture.h"

namespace {

using namespace engine;

// These names serve two tests: each must be listed in the catalogue, and each must build into a
// playable scene. The catalogue may hold further levels, which the checker covers.
const std::vector<std::string> kRunLevels{"Run_Straight", "Run_Hills", "Run_Arrows", "Run_Walls"};

using GameplaySceneTest = contenttest::GameplaySceneFixture;

TEST_F(GameplaySceneTest, HoldsARunnerOnTheLevelsTrackWithTheSquadTheFinishAndTheGoal) {
  Kelvana::Gameplay* gameplay = Open("Run_Walls");
  ASSERT_NE(gameplay, nullptr);
  Kelvana::Level* level = gameplay->Level();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->typeTheme, TypeTheme::Theme1);
  // The bullet theme is a setting apart from the level's theme: here the level has the first and
  // the bullets have the second.
  EXPECT_EQ(gameplay->typeThemeBulletGameplay, TypeBulletTheme::BulletTheme2);

  // The runner follows the level's track, standing still until the first drag.
  PlayerController* runner = gameplay->playerController.Get();
  ASSERT_NE(runner, nullptr);
  auto* follower = runner->gameObject()->GetComponent<SplineFollower>();
  ASSERT_NE(follower, nullptr);
  ASSERT_NE(level->splineComputer.Get(), nullptr);
  // Compares pointers: the runner must follow the level's own track object, not another track of
  // the same shape.
  EXPECT_EQ(follower->Spline(), level->splineComputer.Get());
  EXPECT_EQ(follower->speed, 0.0f);
  ASSERT_NE(gameplay->touchField.Get(), nullptr);

  // The file's three members run in the runner's squad, one unit apart, with their rig.
  ChildController* squad = runner->childController.Get();
  ASSERT_NE(squad, nullptr);
  ASSERT_EQ(squad->listChar2048s.size(), 3u);
  // A set drops duplicates and ignores order. With three members counted above, matching {-1, 0,
  // 1} proves that no two stand in the same place. Whole numbers are exact in a float, so no
  // tolerance is needed.
  std::set<float> xs;
  for (const auto& m : squad->listChar2048s) {
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->gameObject()->CompareTag("2048"));
    // Being direct children of the squad makes their local x an offset from its centre, and lets
    // them move along when the squad is steered.
    EXPECT_EQ(m->transform()->Parent(), squad->transform());
    EXPECT_NE(m->charactorAnim.Get(), nullptr);
    EXPECT_NE(m->firePos.Get(), nullptr);
    EXPECT_NE(m->render.Get(), nullptr);
    xs.insert(m->transform()->LocalPosition().x);
  }
  EXPECT_EQ(xs, (std::set<float>{-1, 0, 1}));

  // The finish area: its controller, a board of the common size, the finish camera waiting.
  FinishController* finish = gameplay->finishController.Get();
  ASSERT_NE(finish, nullptr);
  auto* board = finish->gameObject()->GetComponent<MergeChild>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->mergeChild.size(), static_cast<size_t>(content::kBoardSlots));
  for (size_t i = 0; i < board->mergeChild.size(); ++i) {
    SlotFinish3* slot = board->mergeChild[i].Get();
    ASSERT_NE(slot, nullptr);
    // A slot's index must equal its place in the list, so that finding a slot by either one gives
    // the same slot.
    EXPECT_EQ(slot->index, static_cast<int>(i));
    EXPECT_TRUE(slot->gameObject()->CompareTag("Slot"));
    // A slot has to contain its own centre, or a unit held right over it would not count as being
    // on it.
    EXPECT_TRUE(slot->InBound(slot->transform()->Position()));
  }
  ASSERT_NE(finish->cam2.Get(), nullptr);
  EXPECT_FALSE(finish->cam2->ActiveSelf());
  EXPECT_GT(gameplay->distance, 100.0f);

  // The goal line lies across the track before the finish.
  int goals = 0;
  for (const auto& go : world->Objects())
    if (go->CompareTag("Goal") && go->ActiveInHierarchy()) {
      ++goals;
      // The small margin lets the goal lie level with the finish, but not beyond it.
      EXPECT_LT(go->transform()->Position().z, finish->transform()->Position().z + 0.01f);
    }
  // Inactive goals are left out of the count, and a second active one fails just as a missing one
  // does.
  EXPECT_EQ(goals, 1);
}

// Each bullet theme shows its own skin (child 0, 1, or one star under child 2) with its trail.
TEST_F(GameplaySceneTest, TheRunStartsOnTheFirstDragAndTheSquadFiresThemedBullets) {
  const std::vector<std::pair<std::string, int>> cases{{"Run_Straight", 0}, {"Run_Walls", 1}, {"Run_Hills", 2}};
  for (const auto& [name, skin] : cases) {
    SCOPED_TRACE(name);
    // The old runtime is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the old one is still alive. Every pointer into the old world is
    // dead from here, so the loop looks them all up again.
    world.reset();
    Application::SetPersistentDataPath(_dir.string());  // a new run, on the same data folder
    world = std::make_unique<Runtime>();
    Kelvana::Gameplay* gameplay = Open(name);
    ASSERT_NE(gameplay, nullptr);
    PlayerController* runner = gameplay->playerController.Get();
    const float startZ = runner->transform()->Position().z;
    gameplay->Play();
    // Ninety frames are a second and a half, in which the runner must cover more than 5 units and
    // the squad must have fired.
    for (int i = 0; i < 90; ++i) world->Frame(1.0 / 60);
    EXPECT_GT(runner->transform()->Position().z, startZ + 5);
    int flying = 0;
    for (Bullet* b : world->FindObjectsOfType<Bullet>()) {
      // Only bullets in flight are judged; one that is not fired need not have a skin or trail set
      // yet.
      if (!b->fire) continue;
      ++flying;
      ASSERT_NE(b->bulletSkin.Get(), nullptr);
      Transform* shown = b->bulletSkin->transform();
      // Themes 0 and 1 show the child itself, so the skin is compared directly. For theme 2 the
      // skin is a star one level deeper, so its parent must be child 2.
      EXPECT_EQ(skin == 2 ? shown->Parent() : shown, b->transform()->GetChild(skin));
      EXPECT_NE(b->trail.Get(), nullptr);
    }
    // Without a bullet in the air, the skin checks above would pass by never running.
    EXPECT_GT(flying, 0);
    for (const auto& m : runner->childController->listChar2048s) EXPECT_EQ(m->charactorAnim->GetCurrentStateName(), "Run");
  }
}

// The canvas is wired: a finger dragging across the screen starts the run and steers the squad.
TEST_F(GameplaySceneTest, AFingerDragStartsTheRunAndSteersTheSquad) {
  Kelvana::Gameplay* gameplay = Open("Run_Arrows");
  ASSERT_NE(gameplay, nullptr);
  Transform* squad = gameplay->playerController->childController->transform();
  // The local x is the squad's sideways offset from the runner, so progress along the track does
  // not count as steering.
  const float startX = squad->LocalPosition().x;
  auto& input = world->GetInput();
  input.SetScreenSize(1080, 1920);
  input.Queue({InputEvent::Type::TouchDown, {540, 1200}, 0});
  world->Frame(1.0 / 60);
  // One move of 8 pixels is queued per frame, so the drag is seen as gradual motion. After 20
  // steps the finger is at 540 + 160 = 700, where it is lifted below.
  for (int i = 1; i <= 20; ++i) {
    input.Queue({InputEvent::Type::TouchMove, {540.0f + 8.0f * i, 1200}, 0});
    world->Frame(1.0 / 60);
  }
  EXPECT_EQ(gameplay->CurrentState(), Kelvana::Gameplay::State::Play);
  EXPECT_EQ(gameplay->playerController->CurrentState(), PlayerController::PlayerState::Run);
  EXPECT_GT(squad->LocalPosition().x, startX + 0.5f);
  input.Queue({InputEvent::Type::TouchUp, {700, 1200}, 0});
  world->Frame(1.0 / 60);
}

// The corner buttons over the steering panel open their popups, and a press there does not
// start the run.
TEST_F(GameplaySceneTest, TheCornerButtonsOpenTheSettingsAndGiftCodePopups) {
  Kelvana::Gameplay* gameplay = Open("Run_Arrows");
  ASSERT_NE(gameplay, nullptr);
  auto& input = world->GetInput();
  input.SetScreenSize(1080, 1920);
  struct Case {
    engine::Vector2 at;  // the button's centre: lower-left origin, y up
    Kelvana::SceneID popup;
  };
  // Each y is written as a distance down from the top edge of a 1920-high screen: 240 down is y =
  // 1680, and 380 down is y = 1540.
  for (const Case& c : {Case{{990, 1920 - 240}, Kelvana::SceneID::SettingUI}, Case{{990, 1920 - 380}, Kelvana::SceneID::GiftCodeUI}}) {
    input.Queue({InputEvent::Type::MouseDown, c.at});
    world->Frame(1.0 / 60);
    input.Queue({InputEvent::Type::MouseUp, c.at});
    // The press and release fall in separate frames, and a second and a half then passes for the
    // popup to open.
    for (int i = 0; i < 90; ++i) world->Frame(1.0 / 60);
    const auto popups = Kelvana::SceneManager::Instance()->VisiblePopups();
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back()->ID(), c.popup);
    Kelvana::SceneManager::ClosePopup();
    // Closing gets the same time, so the next press meets the corner button and not the popup that
    // is going away.
    for (int i = 0; i < 90; ++i) world->Frame(1.0 / 60);
  }
  // Checked once after both presses. One that fell through to the steering panel would have left
  // the game in Play.
  EXPECT_NE(gameplay->CurrentState(), Kelvana::Gameplay::State::Play);
}

// The arrows level left to itself once started: the speed pads switch the runner to Fast and
// back, and the squad reaches the goal line.
TEST_F(GameplaySceneTest, ASquadLeftAloneRunsTheArrowsLevelToTheGoal) {
  Kelvana::Gameplay* gameplay = Open("Run_Arrows");
  ASSERT_NE(gameplay, nullptr);
  PlayerController* runner = gameplay->playerController.Get();
  gameplay->Play();
  // States are collected on every frame, because the fast stretch is over again by the time the
  // goal is reached and the final state would not show it.
  std::set<PlayerController::PlayerState> seen;
  // The limit is 2400 frames, or 40 seconds of play, so a squad that gets stuck fails the check
  // below and does not loop forever.
  for (int i = 0; i < 60 * 40 && gameplay->CurrentState() != Kelvana::Gameplay::State::Goal; ++i) {
    world->Frame(1.0 / 60);
    seen.insert(runner->CurrentState());
  }
  EXPECT_EQ(gameplay->CurrentState(), Kelvana::Gameplay::State::Goal);
  EXPECT_TRUE(seen.count(PlayerController::PlayerState::Fast));
  EXPECT_TRUE(seen.count(PlayerController::PlayerState::Run));
}

TEST_F(GameplaySceneTest, TheSecondCharacterThemeDressesTheSquadInItsSkinSet) {
  // The scene is loaded here step by step because the theme must be changed before the level and
  // its squad are built.
  ASSERT_TRUE(world->LoadSceneImmediate("Gameplay"));
  Kelvana::Gameplay* gameplay = Kelvana::Gameplay::Instance();
  // Works on a copy of the tuning. Changing the shared object in place could carry the second
  // theme over to whoever else holds it.
  auto tuning = std::make_shared<DataConfigSO>(*gameplay->dataConfigSO);
  tuning->DataConfig.typeThemeChar = TypeThemeChar::Theme2;
  gameplay->dataConfigSO = tuning;
  gameplay->isTest = true;
  gameplay->levelTest = "Run_Walls";
  // The level is built during these frames, so the theme, the test flag and the level name all
  // have to be set before them.
  for (int i = 0; i < 5; ++i) world->Frame(1.0 / 60);
  const auto& members = gameplay->playerController->childController->listChar2048s;
  ASSERT_FALSE(members.empty());
  for (const auto& m : members) {
    EXPECT_FALSE(m->skinTheme1->ActiveSelf());
    EXPECT_TRUE(m->skinTheme2->ActiveSelf());
    // Showing the right skin is not enough: code that works through render must reach the visible
    // mesh, not the hidden one.
    EXPECT_EQ(m->render.Get(), m->renderSkinTheme2.Get());
  }
}

TEST(RunLevels, EveryLevelOfTheCataloguePassesTheChecker) {
  // This test has no scene fixture, so it registers the content itself before asking for the
  // catalogue.
  content::RegisterAll();
  const auto catalogue = Kelvana::LevelManager::Levels();
  ASSERT_TRUE(catalogue);
  for (const std::string& name : kRunLevels)
    EXPECT_NE(std::find(catalogue->begin(), catalogue->end(), name), catalogue->end()) << name;
  std::vector<std::string> files;
  for (const std::string& name : *catalogue) files.push_back(Resources::Resolve("Levels/" + name));
  // All files go to the checker together and each problem becomes its own failure, so one run
  // names every level that needs work.
  for (const auto& p : Kelvana::CheckLevels(files)) ADD_FAILURE() << p.ToString();
}

TEST_F(GameplaySceneTest, EveryRunLevelBuildsWithItsSquadInTheRunner) {
  for (const std::string& name : kRunLevels) {
    SCOPED_TRACE(name);
    world.reset();
    Application::SetPersistentDataPath(_dir.string());  // a new run, on the same data folder
    world = std::make_unique<Runtime>();
    Kelvana::Gameplay* gameplay = Open(name);
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->Level(), nullptr);
    // A level that loads but leaves the runner without members would have nobody to play with, so
    // an empty squad fails.
    EXPECT_FALSE(gameplay->playerController->childController->listChar2048s.empty());
  }
}

TEST(FighterRig, TheControllerAnswersEveryTriggerTheRulesFire) {
  content::RegisterAll();
  Runtime world;
  GameObject* go = Templates::Instantiate("Recruit", Json{{"level", 4}});
  auto* animator = go->GetComponentInChildren<Animator>();
  ASSERT_NE(animator, nullptr);
  // Trigger and state names can differ, as with RunChar leading to Run. The pairs run in order on
  // one animator, so each trigger is fired from the state before it: Jump from Run2, IdleCollect
  // from Jump.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"RunChar", "Run"}, {"IdleChar", "Idle"}, {"Run2", "Run2"}, {"Jump", "Jump"}, {"IdleCollect", "IdleCollect"}};
  LogCapture log;
  for (const auto& [trigger, state] : cases) {
    animator->SetTrigger(trigger);
    // A single step of a hundredth of a second must be enough, so these changes may not wait for
    // the current clip to end.
    animator->Step(0.01f);
    EXPECT_EQ(animator->GetCurrentStateName(), state) << trigger;
  }
  // A jump lifts the skin while airborne and lands back in the run.
  animator->SetTrigger("Jump");
  animator->Step(0.01f);
  // The height is read 0.31 seconds into the jump. A further second later the animator must be
  // back in Run with no trigger fired.
  animator->Step(0.3f);
  EXPECT_GT(go->transform()->Find("Model/Skin1")->LocalPosition().y, 1.0f);
  animator->Step(1.0f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Run");
}

TEST(FighterRig, OnlyTheJumpPadsHopTurnsTheBoxOff) {
  content::RegisterAll();
  Runtime world;
  GameObject* go = Templates::Instantiate("Recruit", Json{{"level", 4}});
  world.Frame(1.0 / 60);
  auto* animator = go->GetComponentInChildren<Animator>();
  auto* member = go->GetComponentInChildren<Char2048>(true);
  ASSERT_TRUE(animator && member);
  auto* box = member->gameObject()->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // Switched on by hand, so that the test measures only what the two hops do to it.
  box->enabled = true;
  // The second theme's members run with this hop for the whole run: their box must stay on, or
  // they slip past walls, gates and the slow pads.
  animator->SetTrigger("Run2");
  // Once true it stays true, so a box that was off for a single frame is still caught after it has
  // come back on.
  bool off = false;
  for (int i = 0; i < 180; ++i) {
    world.Frame(1.0 / 60);
    off = off || !box->enabled;
  }
  EXPECT_FALSE(off);
  animator->SetTrigger("Jump");
  // Half a second covers the airborne part. The flag is still false from the first hop, so only
  // this jump can set it.
  for (int i = 0; i < 30; ++i) {
    world.Frame(1.0 / 60);
    off = off || !box->enabled;
  }
  EXPECT_TRUE(off) << "airborne over a jump pad";
  // A second and a half after the trigger the jump is over, and the box must be solid again.
  for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
  EXPECT_TRUE(box->enabled) << "landed";
}

}  // namespace
