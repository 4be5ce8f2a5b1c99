// Singletons and the boot sequence.

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "game/services/AdsManager.h"
#include "game/services/Config.h"
#include "game/shell/Analytics.h"
#include "game/shell/GameManager.h"
#include "ShellTestSupport.h"

using Kelvana::GameManager;
using State = Kelvana::GameManager::State;

namespace shelltest {
namespace {

using BootTest = ShellTest;

// Instance has two sources. A component already in a scene is handed out as it is, and its object
// stays in that scene. Where there is none, a new object named after the type plus " (Singleton)"
// is made in the persistent scene. The second Analytics lookup must give the same pointer, so
// asking again makes no second object.
TEST_F(BootTest, InstanceFindsTheSceneComponentOrMakesAPersistentOne) {
  auto* inScene = engine::GameObject::Create("Boot")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), inScene);
  EXPECT_FALSE(inScene->gameObject()->scene()->IsPersistent());

  Kelvana::Analytics* made = Kelvana::Analytics::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->Name(), "Kelvana.Analytics (Singleton)");
  EXPECT_TRUE(made->gameObject()->scene()->IsPersistent());
  EXPECT_EQ(Kelvana::Analytics::Instance(), made);
}

TEST_F(BootTest, InstanceFindsAComponentAddedWhileItsObjectWasOff) {
  engine::GameObject* go = engine::GameObject::Create("Boot");
  go->SetActive(false);
  // The component is attached while its object is off and is looked up only once the object is on
  // again, so Instance must not depend on the object having been active at the moment of
  // attaching.
  auto* asleep = go->AddComponent<GameManager>();
  go->SetActive(true);
  EXPECT_EQ(GameManager::Instance(), asleep);
}

TEST_F(BootTest, InstanceOfADestroyedTypeStaysNoneWithAWarning) {
  Kelvana::Analytics* first = Kelvana::Analytics::Instance();
  engine::GameObject::Destroy(first->gameObject());
  // The destruction gets a frame to take effect before the type is asked for again.
  Frames(1);
  EXPECT_EQ(Kelvana::Analytics::Instance(), nullptr);
  // Even a fresh component of the same type does not bring the singleton back. Both Instance calls
  // after the destruction answer null and each logs the warning, hence the count of 2.
  engine::GameObject::Create("Late")->AddComponent<Kelvana::Analytics>();
  EXPECT_EQ(Kelvana::Analytics::Instance(), nullptr);
  EXPECT_EQ(log.Count("[Singleton] Instance 'Kelvana.Analytics' already destroyed. Returning null."), 2u);
}

// Quit hooks run after the quit messages and before any object goes: by then no service may be
// handed out, though its object still stands.
TEST_F(BootTest, AfterTheQuitMessagesInstanceIsNone) {
  engine::Ref<Kelvana::Analytics> analytics(Kelvana::Analytics::Instance());
  engine::Ref<Kelvana::SceneManager> scenes(Kelvana::SceneManager::Instance());
  ASSERT_TRUE(analytics && scenes);
  bool standing = false;
  // Both pointers start out non-null and are overwritten only inside the hook. Had the hook not
  // run, the null checks below would fail instead of passing by accident.
  Kelvana::Analytics* seenAnalytics = analytics.Get();
  Kelvana::SceneManager* seenScenes = scenes.Get();
  world->AddQuitHook([&] {
    standing = analytics && scenes;
    seenAnalytics = Kelvana::Analytics::Instance();
    seenScenes = Kelvana::SceneManager::Instance();
  });
  world->Shutdown();
  EXPECT_TRUE(standing);
  EXPECT_EQ(seenAnalytics, nullptr);
  EXPECT_EQ(seenScenes, nullptr);
  EXPECT_EQ(Kelvana::Analytics::Instance(), nullptr);
}

TEST_F(BootTest, BootRunsItsStatesThenEveryQueuedCallbackInOrder) {
  // The ad manager has to be there before boot runs, or boot logs that none has started and the
  // banner stays hidden.
  engine::GameObject::Create("AdsManager")->AddComponent<Kelvana::AdsManager>();
  auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  // 30 differs from the rate boot sets, so reading 60 after the first frame shows that the first
  // boot step changed it.
  engine::Application::SetTargetFrameRate(30);
  std::vector<std::string> ran;

  Frames(1);  // Start queues the default callback; the first boot step starts the services
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  EXPECT_EQ(gm->GetState(), State::InitializingConfig);
  EXPECT_EQ(gm->QueuedCount(), 1u);
  // One default callback is already queued. "a" and "b" make it three, and the null between them
  // adds nothing.
  GameManager::Init([&] { ran.push_back("a"); });
  GameManager::Init(nullptr);  // queues nothing
  GameManager::Init([&] { ran.push_back("b"); });
  EXPECT_EQ(gm->QueuedCount(), 3u);

  int frames = 0;
  // The limit of 10 frames keeps a boot that never finishes from hanging the run. Inside the loop
  // no callback may have run yet, since the queue is emptied only on reaching Initialized.
  while (gm->GetState() != State::Initialized && frames < 10) {
    EXPECT_TRUE(ran.empty());
    Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 2);  // the settings are ready one frame after they start
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  // The manager switches its own component off once boot is over.
  EXPECT_FALSE(gm->Enabled());
  EXPECT_TRUE(Kelvana::Config::Initialized());
  EXPECT_TRUE(Kelvana::AdsManager::Instance()->isBannerShowing);
  Frames(1);  // the scene manager the default callback made carries the opening out
  EXPECT_TRUE(log.Contains("SceneManager: OpenScene Gameplay"));

  // After boot a callback runs inside Init.
  GameManager::Init([&] { ran.push_back("c"); });
  // No frame has passed since the Init call above, so "c" can only have run inside it.
  EXPECT_EQ(ran.back(), "c");

  // The log tells the boot story in order.
  std::vector<std::string> states;
  // rfind with position 0 matches only at the start of the line, so it works as a prefix test and
  // leaves out lines that merely mention the name.
  for (const std::string& line : log.Lines())
    if (line.rfind("GameManager: ", 0) == 0) states.push_back(line);
  EXPECT_EQ(states, (std::vector<std::string>{"GameManager: InitializingFirebase", "GameManager: InitializingConfig",
                                              "GameManager: Initialized"}));
}

TEST_F(BootTest, AStartInAnotherSceneQueuesNoDefaultCallback) {
  // The scene that started first routes its start through Init before the GameManager's first
  // frame, so boot must not open the gameplay scene a second time.
  bool built = false;
  // No GameManager exists yet, so this Init call also has to make one. It comes back from Instance
  // under the singleton name, still in its first state because no frame has run.
  GameManager::Init([&] { built = true; });
  GameManager* gm = GameManager::Instance();
  EXPECT_EQ(gm->gameObject()->Name(), "Kelvana.GameManager (Singleton)");
  EXPECT_EQ(gm->GetState(), State::InitializingFirebase);
  // Boot needs one frame to reach InitializingConfig and at most two more to finish, so four
  // frames are enough.
  Frames(4);
  EXPECT_TRUE(built);
  EXPECT_EQ(gm->GetState(), State::Initialized);
  EXPECT_FALSE(log.Contains("SceneManager: OpenScene"));
}

// A null callback still makes the manager but puts nothing in its queue. Both checks come before
// the first frame, so they show what Init alone does and not what Start adds later.
TEST_F(BootTest, InitWithoutCallbackOnlyStartsBoot) {
  GameManager::Init(nullptr);
  EXPECT_EQ(GameManager::Instance()->GetState(), State::InitializingFirebase);
  EXPECT_EQ(GameManager::Instance()->QueuedCount(), 0u);
}

// Init is called twice while the settings are not ready and once after they are. The second call
// must not disturb the start under way, and the last must not throw a finished Config back to
// Initializing.
TEST_F(BootTest, ConfigCompletesTheFrameAfterItStartsAndIgnoresLaterInits) {
  Kelvana::Config::Init();
  Kelvana::Config::Init();
  Kelvana::Config* config = Kelvana::Config::Instance();
  EXPECT_EQ(config->GetState(), Kelvana::Config::State::Initializing);
  Frames(1);
  EXPECT_TRUE(Kelvana::Config::Initialized());
  EXPECT_FALSE(config->Enabled());
  Kelvana::Config::Init();
  EXPECT_EQ(config->GetState(), Kelvana::Config::State::Initialized);
}

// The missing ad manager costs only the banner: boot logs it, still reaches Initialized and still
// runs the default callback that opens the gameplay scene.
TEST_F(BootTest, BootWithoutAnAdManagerStillOpensTheGameplayScene) {
  engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  Frames(4);
  EXPECT_EQ(GameManager::Instance()->GetState(), State::Initialized);
  EXPECT_TRUE(log.Contains("GameManager: no AdsManager has started; the banner stays hidden"));
  EXPECT_TRUE(log.Contains("SceneManager: OpenScene Gameplay"));
}

}  // namespace
}  // namespace shelltest
