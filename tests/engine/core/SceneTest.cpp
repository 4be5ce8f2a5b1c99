// Scene assets and templates: asynchronous loads complete at the end of the next frame and raise
// the loaded notification; unloads destroy the scene's roots later; surviving objects live in the
// persistent scene; templates build fresh copies from parameters.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "tests/engine/core/Probe.h"

namespace engine::testing {
namespace {

// The journal the test scenes' behaviours write to (the stepped world's).
Journal* gBuildJournal = nullptr;

// Compares names among the scene's roots only, so a child such as "wall" is not found here
// although GameObject::Find does find it. A scene without roots gives false.
bool HasRoot(const Scene& scene, const std::string& name) {
  const auto& roots = scene.GetRootGameObjects();
  return std::any_of(roots.begin(), roots.end(), [&](GameObject* go) { return go->Name() == name; });
}

// Gives a test its own stepped world and the "CoreTest.Arena" asset: two roots, "arena" with the
// child "wall", and "arena-light". Only "arena" carries a Probe, so the other two leave no lines
// in the journal.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    gBuildJournal = &w.journal;
    // The builder captures nothing and reads gBuildJournal when a load runs it, so it writes to
    // the journal of whichever fixture is current then, not of the one that registered it.
    SceneAssets::Register("CoreTest.Arena", [] {
      GameObject* root = GameObject::Create("arena");
      GameObject::Create("wall", root->transform());
      root->AddComponent<Probe>(gBuildJournal);
      GameObject::Create("arena-light");
    });
  }
  // This body runs before `w` is destroyed. Probes already built hold their own copy of the
  // pointer, so their OnDestroy lines still reach the journal during the teardown.
  ~SceneTest() override { gBuildJournal = nullptr; }

  SteppedWorld w;
};

TEST_F(SceneTest, AnAsyncLoadCompletesAtTheEndOfTheNextFrame) {
  // Asked between frames and from inside an Update: either way one whole frame passes first.
  std::shared_ptr<AsyncOperation> fromUpdate;
  Probe* asker = w.Make("asker");
  asker->on["Update"] = [&](Probe& self) {
    // Without the erase, Update in frame 2 would ask for another load and overwrite `fromUpdate`
    // with an unfinished operation. Erasing the running action is fine because Probe calls a copy
    // of it.
    self.on.erase("Update");
    fromUpdate = w.world.LoadSceneAsync("CoreTest.Arena");
  };
  auto between = w.world.LoadSceneAsync("CoreTest.Arena");
  ASSERT_TRUE(between);
  // Only "Main" counts so far. The two loads of the same asset then add a scene apiece: 2 after
  // the first frame, 3 after the second.
  EXPECT_EQ(w.world.SceneCount(), 1);
  w.Frame();  // frame 1: `between` finishes at its end, `fromUpdate` is asked during it
  EXPECT_TRUE(between->isDone);
  ASSERT_TRUE(fromUpdate);
  EXPECT_FALSE(fromUpdate->isDone);
  EXPECT_EQ(w.world.SceneCount(), 2);
  w.Frame();
  EXPECT_TRUE(fromUpdate->isDone);
  EXPECT_EQ(w.world.SceneCount(), 3);
  EXPECT_EQ(w.world.ActiveScene()->Name(), "Main") << "loads are additive and keep the active scene";
}

TEST_F(SceneTest, TheLoadedNotificationSeesTheBuiltObjectsThenTheCallbackRuns) {
  std::vector<std::string> seen;
  const int id = w.world.AddSceneLoadedListener([&](Scene& s) {
    seen.push_back("loaded " + s.Name());
    EXPECT_TRUE(s.IsLoaded());
    EXPECT_TRUE(HasRoot(s, "arena"));
    EXPECT_TRUE(HasRoot(s, "arena-light"));
    EXPECT_FALSE(HasRoot(s, "wall")) << "children are not roots";
    // ASSERT_NE returns from this lambda only, not from the test; it keeps the next line from
    // dereferencing null.
    ASSERT_NE(GameObject::Find("arena"), nullptr);
    EXPECT_EQ(GameObject::Find("arena")->scene(), &s);
    EXPECT_EQ(GameObject::Find("wall")->scene(), &s);
  });
  auto op = w.world.LoadSceneAsync("CoreTest.Arena");
  // Setting the callback after the request is early enough, since the load cannot finish before
  // the end of the coming frame.
  op->completed = [&] { seen.push_back("completed"); };
  w.Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded CoreTest.Arena", "completed"}));
  // The scene's behaviours woke while it was built and start on the following frame.
  EXPECT_EQ(w.Take(), (Journal{"frame 1", "arena.Awake", "arena.OnEnable"}));
  w.Frame();
  EXPECT_EQ(w.Take(), (Journal{"frame 2", "arena.Start", "arena.Update", "arena.LateUpdate"}));
  w.world.RemoveSceneLoadedListener(id);
  w.world.LoadSceneAsync("CoreTest.Arena");
  w.Frame();
  EXPECT_EQ(seen.size(), 2u) << "a removed listener hears nothing";
}

// The throwing listener is added first, so a notification that stopped at the exception would
// leave `heard` at 0. One asynchronous and one immediate load give two calls and two logged
// errors.
TEST_F(SceneTest, AThrowingLoadedListenerIsLoggedAndTheOthersStillHear) {
  int heard = 0;
  w.world.AddSceneLoadedListener([](Scene&) { throw std::runtime_error("listener broke"); });
  w.world.AddSceneLoadedListener([&](Scene&) { ++heard; });
  LogCapture log;
  w.world.LoadSceneAsync("CoreTest.Arena");
  w.Frame();
  EXPECT_NO_THROW(w.world.LoadSceneImmediate("CoreTest.Arena"));
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(log.Count("listener broke"), 2u);
}

TEST_F(SceneTest, AListenerThatLoadsAnotherSceneAtOnceStopsTheNotificationOfTheOld) {
  SceneAssets::Register("CoreTest.Empty", [] {});
  std::vector<std::string> heard;
  w.world.AddSceneLoadedListener([&](Scene& s) {
    heard.push_back("first " + s.Name());
    // The immediate load notifies both listeners of "CoreTest.Empty" from inside the notification
    // for the arena. When it returns, the arena is gone, so "second" does not hear of it. The name
    // check stops the nested call from loading again.
    if (s.Name() == "CoreTest.Arena") w.world.LoadSceneImmediate("CoreTest.Empty");
  });
  w.world.AddSceneLoadedListener([&](Scene& s) { heard.push_back("second " + s.Name()); });
  EXPECT_EQ(w.world.LoadSceneImmediate("CoreTest.Arena"), nullptr) << "it is gone already";
  EXPECT_EQ(heard, (std::vector<std::string>{"first CoreTest.Arena", "first CoreTest.Empty", "second CoreTest.Empty"}));
  EXPECT_EQ(w.world.ActiveScene()->Name(), "CoreTest.Empty");
}

TEST_F(SceneTest, AnUnknownAssetGivesNullAndAnErrorNamingIt) {
  LogCapture log;
  EXPECT_EQ(w.world.LoadSceneAsync("NoSuchScene"), nullptr);
  EXPECT_TRUE(log.Contains("'NoSuchScene'"));
  log.Clear();
  EXPECT_EQ(w.world.LoadSceneImmediate("AlsoMissing"), nullptr);
  EXPECT_TRUE(log.Contains("'AlsoMissing'"));
  // A failed immediate load leaves the current scene in place, whereas a successful one replaces
  // it.
  EXPECT_EQ(w.world.SceneCount(), 1);
}

TEST_F(SceneTest, AnUnloadDestroysTheRootsAtTheEndOfTheNextFrame) {
  w.world.LoadSceneAsync("CoreTest.Arena");
  w.Frame();
  Ref<Scene> scene = w.world.GetSceneByName("CoreTest.Arena");
  ASSERT_TRUE(scene);
  Ref<GameObject> arena = GameObject::Find("arena"), wall = GameObject::Find("wall");
  // Drops the lines of frame 1, so that the comparison below starts at the frame that unloads.
  w.Take();
  auto op = w.world.UnloadSceneAsync(scene.Get());
  ASSERT_TRUE(op);
  EXPECT_EQ(w.world.UnloadSceneAsync(scene.Get()), nullptr) << "already unloading";
  EXPECT_EQ(w.world.UnloadSceneAsync(w.world.PersistentScene()), nullptr);
  EXPECT_TRUE(arena && wall);
  w.Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(arena);
  EXPECT_FALSE(wall);
  EXPECT_FALSE(scene);
  EXPECT_EQ(w.world.SceneCount(), 1);
  // The arena was built at the end of frame 1, so it still gets its Start and a whole frame of
  // updates before the unload disables and destroys it.
  EXPECT_EQ(w.Take(), (Journal{"frame 2", "arena.Start", "arena.Update", "arena.LateUpdate", "arena.OnDisable",
                               "arena.OnDestroy"}));
}

TEST_F(SceneTest, UnloadingTheActiveSceneMakesAnotherActive) {
  Scene* main = w.world.ActiveScene();
  w.world.LoadSceneAsync("CoreTest.Arena");
  w.Frame();
  // `main` dangles once the next frame has ended, so the checks below ask the world for its active
  // scene instead.
  w.world.UnloadSceneAsync(main);
  w.Frame();
  ASSERT_NE(w.world.ActiveScene(), nullptr);
  EXPECT_EQ(w.world.ActiveScene()->Name(), "CoreTest.Arena");
  GameObject* made = GameObject::Create("late");
  EXPECT_EQ(made->scene(), w.world.ActiveScene());
}

TEST_F(SceneTest, AnObjectMarkedToSurviveOutlivesUnloadsAndImmediateLoads) {
  w.world.LoadSceneAsync("CoreTest.Arena");
  w.Frame();
  Scene* arenaScene = w.world.GetSceneByName("CoreTest.Arena");
  Ref<GameObject> arena = GameObject::Find("arena");
  Ref<GameObject> wall = GameObject::Find("wall");
  GameObject::DontDestroyOnLoad(wall.Get());  // moves the whole hierarchy, from its root
  EXPECT_EQ(arena->scene(), w.world.PersistentScene());
  EXPECT_FALSE(HasRoot(*arenaScene, "arena"));
  w.world.UnloadSceneAsync(arenaScene);
  w.Frame();
  EXPECT_TRUE(arena && wall);
  // "arena-light" is a root of its own, so marking "wall" did not move it and it went with its
  // scene.
  EXPECT_EQ(GameObject::Find("arena-light"), nullptr);
  SceneAssets::Register("CoreTest.Empty", [] {});
  Scene* fresh = w.world.LoadSceneImmediate("CoreTest.Empty");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(w.world.ActiveScene(), fresh);
  // The persistent scene is not counted, although "arena" lives in it: the immediate load replaced
  // "Main" and left one.
  EXPECT_EQ(w.world.SceneCount(), 1);
  EXPECT_TRUE(arena);
  // Another whole frame, because a destruction put off to the frame's end would not show straight
  // after the load.
  w.Frame();
  EXPECT_TRUE(arena);
}

// Three requests meet in one frame: the scene's unload, Destroy on the root and Destroy on its
// child "wall". The root must still get a single OnDestroy.
TEST_F(SceneTest, AnObjectMarkedInTheFrameItsSceneUnloadsGoesOnce) {
  w.world.LoadSceneAsync("CoreTest.Arena");
  w.Frame();
  Scene* s = w.world.GetSceneByName("CoreTest.Arena");
  w.world.UnloadSceneAsync(s);
  Probe* arena = GameObject::Find("arena")->GetComponent<Probe>();
  arena->on["LateUpdate"] = [](Probe& self) {
    GameObject::Destroy(self.gameObject());
    GameObject::Destroy(self.transform()->GetChild(0)->gameObject());
  };
  w.Take();
  w.Frame();
  EXPECT_EQ(GameObject::Find("arena"), nullptr);
  EXPECT_EQ(std::count(w.journal.begin(), w.journal.end(), "arena.OnDestroy"), 1);
}

TEST_F(SceneTest, ObjectsMadeWhileShuttingDownDoNotOutliveTheWorld) {
  // A surviving object whose OnDestroy makes another object, as a service that lazily creates
  // its helpers might: the world is being torn down scene by scene at that moment.
  Probe* service = w.Make("service");
  // This puts "service" in the persistent scene while "local" stays in the active one, so a
  // straggler is made during the teardown of both kinds of scene.
  GameObject::DontDestroyOnLoad(service->gameObject());
  service->on["OnDestroy"] = [](Probe&) { GameObject::Create("straggler"); };
  Probe* local = w.Make("local");
  local->on["OnDestroy"] = [](Probe&) { GameObject::Create("straggler"); };
  w.Frame();
  // Shut down by hand, so that the object list can be checked while the Runtime itself still
  // exists.
  w.world.Shutdown();
  EXPECT_TRUE(w.world.Objects().empty());
  EXPECT_EQ(std::count(w.journal.begin(), w.journal.end(), "service.OnDestroy"), 1);
}

TEST(Templates, InstantiateBuildsAFreshCopyFromParametersUnderAParent) {
  SteppedWorld w;
  // Parameters that are left out fall back to defaults: `a` is "left" at x = -2, while `b`, built
  // without any, is "crate" at x = 0 with no parent.
  Templates::Register("CoreTest.Crate", [](const Json& params, Transform* parent) {
    GameObject* go = GameObject::Create(params.value("name", std::string("crate")), parent);
    go->transform()->SetLocalPosition({params.value("x", 0.0f), 0, 0});
    GameObject::Create("lid", go->transform());
    return go;
  });
  EXPECT_TRUE(Templates::Has("CoreTest.Crate"));
  const auto names = Templates::Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "CoreTest.Crate"), names.end());

  GameObject* shelf = GameObject::Create("shelf");
  GameObject* a = Templates::Instantiate("CoreTest.Crate", {{"name", "left"}, {"x", -2.0f}}, shelf->transform());
  GameObject* b = Templates::Instantiate("CoreTest.Crate");
  EXPECT_EQ(a->Name(), "left");
  EXPECT_EQ(a->transform()->Parent(), shelf->transform());
  EXPECT_FLOAT_EQ(a->transform()->LocalPosition().x, -2.0f);
  EXPECT_EQ(b->Name(), "crate");
  EXPECT_EQ(b->transform()->Parent(), nullptr);
  // Two missing lids would compare equal as null and fail here as well.
  EXPECT_NE(a->transform()->Find("lid"), b->transform()->Find("lid")) << "each copy is its own tree";

  // A try block rather than EXPECT_THROW, because the message must name the template. FAIL returns
  // from the test, so it does not reach the catch.
  try {
    Templates::Instantiate("CoreTest.Missing");
    FAIL() << "an unknown template must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'CoreTest.Missing'"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine::testing
