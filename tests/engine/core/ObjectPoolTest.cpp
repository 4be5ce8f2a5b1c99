#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ObjectPool.h"
#include "engine/core/Templates.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Records what a pool does with its actions.
struct PoolLog {
  int created = 0;
  std::vector<std::string> events;
  ObjectPool<GameObject> Make(int maxSize, bool collectionCheck = true) {
    return ObjectPool<GameObject>(
        [this] { return GameObject::Create("made" + std::to_string(++created)); },
        [this](GameObject* g) { events.push_back("get " + g->Name()); },
        [this](GameObject* g) { events.push_back("release " + g->Name()); },
        [this](GameObject* g) { events.push_back("destroy " + g->Name()); }, collectionCheck, 10, maxSize);
  }
};

TEST(ObjectPoolTest, HandsOutTheLastReleasedFirstAndCreatesOnlyWhenEmpty) {
  Runtime world;
  PoolLog log;
  auto pool = log.Make(10000);
  EXPECT_EQ(log.created, 0);  // the default capacity reserves room only
  GameObject* a = pool.Get();
  GameObject* b = pool.Get();
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_NE(pool.Get(), a);  // empty again: a third object
  EXPECT_EQ(log.created, 3);
  EXPECT_EQ(log.events, (std::vector<std::string>{"get made1", "get made2", "release made1", "release made2",
                                                  "get made2", "get made1", "get made3"}));
}

TEST(ObjectPoolTest, BeyondMaxSizeIdleObjectsAreDestroyedAfterRelease) {
  Runtime world;
  PoolLog log;
  auto pool = log.Make(1);
  GameObject* a = pool.Get();
  GameObject* b = pool.Get();
  log.events.clear();
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(log.events, (std::vector<std::string>{"release made1", "release made2", "destroy made2"}));
  EXPECT_EQ(pool.CountInactive(), 1);
  EXPECT_EQ(pool.Get(), a);
}

TEST(ObjectPoolTest, ReleasingTwiceThrowsUnlessTheCheckIsOff) {
  Runtime world;
  PoolLog log;
  auto checked = log.Make(10000);
  GameObject* a = checked.Get();
  checked.Release(a);
  EXPECT_THROW(checked.Release(a), std::logic_error);
  EXPECT_EQ(checked.CountInactive(), 1);

  auto unchecked = log.Make(10000, false);
  GameObject* b = unchecked.Get();
  unchecked.Release(b);
  EXPECT_NO_THROW(unchecked.Release(b));
  EXPECT_EQ(unchecked.CountInactive(), 2);
}

// An effect that gives itself back when it is deactivated, as hit effects do, and the component
// that owns their pool.
struct PoolOwner : Behaviour {
  ObjectPool<GameObject> pool{[this] { return Make(); }, {}, [this](GameObject*) { ++*released; }};
  int* released = nullptr;  // outlives the owner, so the test can read it after the teardown
  void Awake() override { pool.SetOwner(this); }
  GameObject* Make();
};
struct SelfReleasing : Behaviour {
  Ref<PoolOwner> owner;
  void OnDisable() override {
    if (PoolOwner* o = owner.Get()) o->pool.Release(gameObject());
  }
};
GameObject* PoolOwner::Make() {
  GameObject* go = GameObject::Create("effect", transform());
  go->AddComponent<SelfReleasing>()->owner = this;
  return go;
}

TEST(ObjectPoolTest, ReleasesDuringTheOwnersDestructionDoNothing) {
  Runtime world;
  int released = 0;
  auto* owner = GameObject::Create("pools")->AddComponent<PoolOwner>();
  owner->released = &released;
  GameObject* a = owner->pool.Get();
  owner->pool.Get();
  a->SetActive(false);  // an ordinary release while the owner lives
  EXPECT_EQ(released, 1);
  EXPECT_EQ(owner->pool.CountInactive(), 1);
  a->SetActive(true);
  EXPECT_THROW(owner->pool.Release(a), std::logic_error);  // still idle: the check is on

  Ref<PoolOwner> alive = owner;
  GameObject::Destroy(owner->gameObject());
  world.Frame(1.0 / 60);  // tears down the owner and its effects, which release themselves
  EXPECT_FALSE(alive);
  EXPECT_EQ(released, 1);
}

TEST(ObjectPoolTest, AnObjectReleasedWhileBeingDestroyedIsNotKept) {
  Runtime world;
  PoolLog log;
  auto pool = log.Make(10000);
  GameObject* a = pool.Get();
  GameObject::Destroy(a);
  pool.Release(a);
  EXPECT_EQ(pool.CountInactive(), 0);
  EXPECT_NE(pool.Get(), a);
}

class TemplatePoolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Templates::Register("PoolTestShot", [](const Json&, Transform* parent) {
      GameObject* go = GameObject::Create("Shot", parent);
      go->AddComponent<Marker>();
      return go;
    });
  }
  struct Marker : Component {};
  Runtime world;
};

TEST_F(TemplatePoolTest, SpawnCopiesTheTemplateWhenEmptyAndReusesDespawnedObjects) {
  ObjectPool<GameObject> pool("PoolTestShot", 4);
  GameObject* a = pool.Spawn();
  GameObject* b = pool.Spawn();
  ASSERT_NE(a, b);
  EXPECT_EQ(a->Name(), "Shot");
  a->SetActive(false);
  pool.Despawn(a);
  EXPECT_EQ(pool.Spawn(), a);
  EXPECT_FALSE(a->ActiveSelf());  // the pool does not activate what it hands out

  ObjectPool<Marker> markers;
  markers.Init("PoolTestShot", 2);
  Marker* m = markers.Spawn();
  ASSERT_NE(m, nullptr);
  markers.Despawn(m);
  EXPECT_THROW(markers.Despawn(m), std::logic_error);
}

TEST_F(TemplatePoolTest, DestroyedObjectsAreNeitherKeptNorHandedOut) {
  ObjectPool<GameObject> pool("PoolTestShot", 4);
  GameObject* marked = pool.Spawn();
  Ref<GameObject> gone = pool.Spawn();
  GameObject* idle = pool.Spawn();
  pool.Despawn(idle);
  GameObject::Destroy(marked);
  GameObject::Destroy(gone.Get());
  GameObject::Destroy(idle);  // destroyed while idle, as a scene unload would
  pool.Despawn(marked);       // marked this frame
  world.Frame(1.0 / 60);
  pool.Despawn(gone);  // gone for good
  GameObject* fresh = pool.Spawn();
  EXPECT_FALSE(fresh->IsDestroying());
  EXPECT_EQ(pool.CountInactive(), 0);
}

}  // namespace
}  // namespace engine
