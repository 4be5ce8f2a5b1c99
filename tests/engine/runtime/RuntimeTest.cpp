// The runtime: what a thread sets up goes into its next run, live runs on one thread are kept
// apart by scopes, and nothing destroyed in a frame is drawn in it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine {
namespace {

TEST(Runtime, WhatAThreadSetsUpBeforeARunGoesIntoItAndNoFurther) {
  // The probe runtime lives only inside the lambda, so the default path is read and that run is
  // over before anything is set up for the next.
  const std::string defaultPath = [] {
    Runtime probe;
    return Application::PersistentDataPath();
  }();
  {
    // Both the capture and the path are set while no runtime of this test is alive; they must come
    // before `run` is constructed, since construction is what picks them up.
    LogCapture log;
    Application::SetPersistentDataPath("/tmp/kelvana-runtime-setup");
    Runtime run;
    EXPECT_EQ(Application::PersistentDataPath(), "/tmp/kelvana-runtime-setup");
    Log::Info("inside the run");
    EXPECT_TRUE(log.Contains("inside the run"));
    EXPECT_EQ(Log::LineCount(), 1);
  }
  // The block above has closed, destroying `run` and then the capture, so nothing set up there
  // should reach this run.
  Runtime next;
  EXPECT_EQ(Application::PersistentDataPath(), defaultPath) << "the next run starts afresh";
  EXPECT_EQ(Log::LineCount(), 0);
}

TEST(Runtime, ScopesKeepTwoLiveRunsOnOneThreadApart) {
  // Held by pointer so that b can be ended first, by hand, while a lives on. The object and tween
  // made next belong to a, as b does not exist yet.
  auto a = std::make_unique<Runtime>(WorldOptions{42});
  GameObject* inA = GameObject::Create("a");
  float valueA = 0;
  Tweens::To([&] { return valueA; }, [&](float v) { valueA = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  auto b = std::make_unique<Runtime>(WorldOptions{42});  // current from here on
  GameObject::Create("b");
  float valueB = 0;
  Tweens::To([&] { return valueB; }, [&](float v) { valueB = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);

  std::vector<int> drawsA, drawsB;
  for (int i = 0; i < 4; ++i) {
    drawsB.push_back(Random::Range(0, 1000000));
    b->Frame(0.25);
    // The scope lasts to the end of the loop body, so the next pass draws from b again.
    Runtime::Scope scope(*a);
    drawsA.push_back(Random::Range(0, 1000000));
    ASSERT_EQ(a->Objects().size(), 1u);
    EXPECT_EQ(a->FindObjectOfType<Transform>(true)->gameObject(), inA);
  }
  EXPECT_EQ(drawsA, drawsB) << "one seed, one stream per run, however the draws interleave";
  // Four frames of 0.25 s make up the tween's full second.
  EXPECT_FLOAT_EQ(valueB, 1.0f);
  EXPECT_FLOAT_EQ(valueA, 0.0f) << "run a's tween moves only with run a's frames";
  {
    Runtime::Scope scope(*a);
    a->Frame(0.25);
  }
  // One 0.25 s frame of a linear one-second tween from 0 to 1 gives 0.25.
  EXPECT_FLOAT_EQ(valueA, 0.25f);
  EXPECT_EQ(&Runtime::Current(), b.get());
  b.reset();
  EXPECT_EQ(&Runtime::Current(), a.get()) << "the run made before is current again";
}

class Vanish : public Behaviour {
 public:
  void LateUpdate() override { GameObject::Destroy(gameObject()); }
};

using RuntimeDrawTest = testing::RenderTest;

TEST_F(RuntimeDrawTest, WhatIsDestroyedInAFrameIsNotDrawnInIt) {
  // At depth 6 with a 60 degree view 120 pixels high, a unit spans 120 / (2 * 6 * tan 30°), about
  // 17.3 pixels, so x = 1.5 lands 26 from the middle.
  MakeCamera({0, 0, -6}, {0, 0, 0});
  GameObject* going = MakeSolid(Mesh::Primitive(Mesh::PrimitiveType::Box), Unlit({1, 0, 0, 1}), {1.5f, 0, 0});
  MakeSolid(Mesh::Primitive(Mesh::PrimitiveType::Box), Unlit({0, 1, 0, 1}), {-1.5f, 0, 0});
  // The second box has no such component and shows that the frame was really drawn.
  going->AddComponent<Vanish>();
  const testing::Frame f = Draw();
  // Looking along +z, +x is on the right; each box's centre is 26 pixels from the middle.
  EXPECT_TRUE(testing::Near(f.At(f.width / 2 + 26, f.height / 2), kBackground)) << "the box that went";
  EXPECT_TRUE(testing::Near(f.At(f.width / 2 - 26, f.height / 2), {0, 1, 0, 1})) << "the box that stays";
}

}  // namespace
}  // namespace engine
