// The frame's shortcuts must not change what runs: a behaviour left waiting for its Start still
// starts when it is enabled and nothing else changed, a behaviour keeps the one hook it overrides,
// a pass over the update lists calls what a walk over every behaviour would (whatever the hooks
// switch on and off meanwhile), and cached component lookups forget a component once it is gone.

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

// Only the Update calls and the frame markers of a journal.
Journal Updates(const Journal& journal) {
  Journal out;
  for (const std::string& line : journal)
    if (line.starts_with("frame") || line.ends_with(".Update")) out.push_back(line);
  return out;
}

TEST(FrameShortcuts, HooksThatSwitchBehavioursMidPassKeepTheOrderOfAFullWalk) {
  SteppedWorld w;
  Probe* a = w.Make("a");
  Probe* b = w.Make("b");
  Probe* c = w.Make("c");
  Probe* d = w.Make("d");
  Probe* e = w.Make("e");
  Probe* g = w.Make("g");
  w.Frame(2);  // all started
  a->SetEnabled(false);
  d->gameObject()->SetActive(false);
  w.Frame();
  w.Take();
  b->on["Update"] = [&](Probe& self) {
    self.on.erase("Update");
    a->SetEnabled(true);                   // already passed: its turn is next frame
    c->SetEnabled(false);                  // still to come: skipped
    d->gameObject()->SetActive(true);      // still to come: runs
    GameObject::DestroyImmediate(e->gameObject());
    self.SetEnabled(false);                // leaves and comes back: called once
    self.SetEnabled(true);
    w.Make("late");                        // made now: starts next frame
  };
  w.Frame(2);
  EXPECT_EQ(Updates(w.Take()), (Journal{"frame 4", "b.Update", "d.Update", "g.Update", "frame 5", "a.Update", "b.Update",
                                        "d.Update", "g.Update", "late.Update"}));
  // A behaviour that takes itself out in its own Update does not make the pass skip the next one.
  g->on["Update"] = [](Probe& self) { self.SetEnabled(false); };
  d->on["Update"] = [](Probe& self) { self.gameObject()->SetActive(false); };
  w.Frame();
  EXPECT_EQ(Updates(w.Take()), (Journal{"frame 6", "a.Update", "b.Update", "d.Update", "g.Update", "late.Update"}));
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
