// The frame's shortcuts must not change what runs: a behaviour left waiting for its Start still
// starts when it is enabled and nothing else changed, a behaviour keeps the one hook it overrides,
// and cached component lookups forget a component once it is gone.

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/core/Probe.h"

namespace engine::testing {
namespace {

TEST(FrameShortcuts, ABehaviourEnabledOnAQuietFrameStillStarts) {
  SteppedWorld w;
  Probe* p = w.Make("late");
  p->SetEnabled(false);
  w.Frame(3);
  w.Take();
  p->SetEnabled(true);  // the only change: no object made, activated or destroyed
  w.Frame();
  EXPECT_EQ(w.Take(), (Journal{"late.OnEnable", "frame 4", "late.Start", "late.Update", "late.LateUpdate"}));
}

class UpdateOnly : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(FrameShortcuts, ABehaviourKeepsTheHookItOverrides) {
  SteppedWorld w;
  auto* u = GameObject::Create("u")->AddComponent<UpdateOnly>();
  w.Frame(3);
  EXPECT_EQ(u->updates, 3);
  u->gameObject()->SetActive(false);
  w.Frame();
  u->gameObject()->SetActive(true);
  w.Frame(2);
  EXPECT_EQ(u->updates, 5);
}

TEST(FrameShortcuts, CachedLookupsForgetAComponentOnceItIsGone) {
  SteppedWorld w;
  GameObject* go = GameObject::Create("widget");
  Probe* probe = w.Add(go);
  EXPECT_EQ(go->GetComponentCached<Probe>(), probe);
  EXPECT_EQ(go->GetComponentCached<UpdateOnly>(), nullptr);
  auto* u = go->AddComponent<UpdateOnly>();
  EXPECT_EQ(go->GetComponentCached<UpdateOnly>(), u) << "a component added later is found";
  EXPECT_EQ(go->GetComponentCached<Probe>(), probe);
  GameObject::DestroyImmediate(u);
  EXPECT_EQ(go->GetComponentCached<UpdateOnly>(), nullptr);
  EXPECT_EQ(go->GetComponentCached<Probe>(), probe);
}

}  // namespace
}  // namespace engine::testing
