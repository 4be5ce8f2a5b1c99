// The order in which the frame calls a behaviour's hooks. Each case drives a fresh World with a
// short script and compares every call made with the sequence the lifecycle rules promise.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

namespace engine::testing {
namespace {

// One scripted run and the journal it must leave. The comparison covers what was recorded since
// the last Take(), so a script that calls Take() midway leaves its setup out of the expected
// lines.
struct LifecycleCase {
  const char* name;
  std::function<void(SteppedWorld&)> script;
  Journal expected;
};

const LifecycleCase kLifecycleCases[] = {
    {"a fresh object: Awake and OnEnable at once, Start before its first Update",
     [](SteppedWorld& w) {
       w.Make("a");
       w.Frame(2);
     },
     {"a.Awake", "a.OnEnable",                          //
      "frame 1", "a.Start", "a.Update", "a.LateUpdate",  //
      "frame 2", "a.Update", "a.LateUpdate"}},

    {"fixed steps come before Start and Update; the first one waits for Start",
     [](SteppedWorld& w) {
       // The step due in frame 1 finds the behaviour not yet started and is left out; in frame 2
       // the step comes ahead of Update.
       w.world.GetTime().fixedDeltaTime = 1.0f / 60;  // exactly one step per frame
       w.Make("a");
       w.Frame(2);
     },
     {"a.Awake", "a.OnEnable",                          //
      "frame 1", "a.Start", "a.Update", "a.LateUpdate",  //
      "frame 2", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},

    {"a component added to an inactive object waits for activation",
     [](SteppedWorld& w) {
       GameObject* go = GameObject::Create("a");
       go->SetActive(false);
       // Nothing is recorded here, and frame 1 stays empty: Awake is held back along with
       // OnEnable.
       w.Add(go);
       w.Frame();
       go->SetActive(true);
       w.Frame();
       // Switching off and on again repeats OnDisable and OnEnable, but never Awake.
       go->SetActive(false);
       go->SetActive(true);
     },
     {"frame 1",                                        //
      "a.Awake", "a.OnEnable",                          //
      "frame 2", "a.Start", "a.Update", "a.LateUpdate",  //
      "a.OnDisable", "a.OnEnable"}},

    {"a child of an inactive parent wakes when the parent is activated",
     [](SteppedWorld& w) {
       GameObject* parent = GameObject::Create("p");
       parent->SetActive(false);
       // The child is active itself; it is the inactive parent that holds back its Awake.
       w.Make("c", parent->transform());
       w.Frame();
       parent->SetActive(true);
       w.Frame();
     },
     {"frame 1", "c.Awake", "c.OnEnable", "frame 2", "c.Start", "c.Update", "c.LateUpdate"}},

    {"an object made during Update wakes at once and starts on the next frame",
     [](SteppedWorld& w) {
       Probe* a = w.Make("a");
       a->on["Update"] = [&w](Probe& self) {
         self.on.erase("Update");
         // Awake and OnEnable run inside this call, so they appear between a.Update and
         // a.LateUpdate. Not yet started, b gets no LateUpdate in frame 1; in frame 2 its Start
         // comes before any Update.
         w.Make("b");
       };
       w.Frame(2);
     },
     {"a.Awake", "a.OnEnable",                                                      //
      "frame 1", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate",    //
      "frame 2", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},

    {"a disabled behaviour is awoken but neither enabled nor started until enabled",
     [](SteppedWorld& w) {
       GameObject* go = GameObject::Create("a");
       go->SetActive(false);
       Probe* p = w.Add(go);
       // Disabled before the object is first activated, so activation brings Awake alone, and two
       // frames pass without Start.
       p->SetEnabled(false);
       go->SetActive(true);
       w.Frame(2);
       p->SetEnabled(true);
       w.Frame();
       // After the first Start, disabling and enabling again gives OnDisable and OnEnable without
       // a second Start.
       p->SetEnabled(false);
       p->SetEnabled(true);
       w.Frame();
     },
     {"a.Awake", "frame 1", "frame 2", "a.OnEnable",     //
      "frame 3", "a.Start", "a.Update", "a.LateUpdate",  //
      "a.OnDisable", "a.OnEnable",                       //
      "frame 4", "a.Update", "a.LateUpdate"}},

    {"Destroy during Update: the frame finishes, then OnDisable and OnDestroy",
     [](SteppedWorld& w) {
       Probe* a = w.Make("a");
       w.Make("b");
       // Only marks the object, so a still gets its LateUpdate. Its OnDisable and OnDestroy close
       // frame 1, after b.LateUpdate and before frame 2 begins.
       a->on["Update"] = [](Probe& self) { GameObject::Destroy(self.gameObject()); };
       w.Frame(2);
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",                          //
      "frame 1", "a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",  //
      "b.LateUpdate", "a.OnDisable", "a.OnDestroy",                            //
      "frame 2", "b.Update", "b.LateUpdate"}},

    {"destroying a parent: its hooks run first, then its children's",
     [](SteppedWorld& w) {
       Probe* p = w.Make("p");
       w.Make("c", p->transform());
       w.Take();
       // Marked before its first frame, yet parent and child still get Start, Update and
       // LateUpdate; the destruction waits for the end of that frame.
       GameObject::Destroy(p->gameObject());
       w.Frame();
     },
     {"frame 1", "p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",  //
      "p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}},

    {"OnDestroy only for what was awoken; OnDisable only for what was enabled",
     [](SteppedWorld& w) {
       GameObject* never = GameObject::Create("never");
       never->SetActive(false);
       // Never awoken, so destroying it later records nothing at all.
       w.Add(never);
       GameObject* once = GameObject::Create("once");
       Probe* p = w.Add(once);
       // This gives the one OnDisable. The deactivation below and the destruction add no other,
       // because the behaviour is no longer enabled, but OnDestroy still comes since Awake has
       // run.
       p->SetEnabled(false);
       once->SetActive(false);
       GameObject::Destroy(never);
       GameObject::Destroy(once);
       w.Frame();
     },
     {"once.Awake", "once.OnEnable", "once.OnDisable", "frame 1", "once.OnDestroy"}},

    {"deactivation during Update stops the later hooks of that frame",
     [](SteppedWorld& w) {
       Probe* a = w.Make("a");
       Probe* b = w.Make("b");
       a->on["Update"] = [b](Probe& self) {
         self.on.erase("Update");
         // By now b has started but not had its Update. Its OnDisable is recorded at once, and the
         // rest of the frame, LateUpdate included, passes it by.
         b->gameObject()->SetActive(false);
       };
       w.Frame();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",  //
      "frame 1", "a.Start", "b.Start", "a.Update", "b.OnDisable", "a.LateUpdate"}},

    {"quitting: OnApplicationQuit for all, then OnDisable and OnDestroy",
     [](SteppedWorld& w) {
       w.Make("a");
       w.Frame();
       w.Take();
       // Quits outside any frame, so the hooks run directly from this call. Repeated lines from
       // the second call would make the comparison fail.
       w.world.Shutdown();
       w.world.Shutdown();  // twice is harmless
     },
     {"a.OnApplicationQuit", "a.OnDisable", "a.OnDestroy"}},

    {"pausing the application: every behaviour hears it, as it hears the quit",
     [](SteppedWorld& w) {
       w.Make("a");
       w.Make("b");
       w.Frame();
       w.Take();
       // Each call reaches all behaviours before it returns, so both hear true before either hears
       // false.
       w.world.SendApplicationPause(true);
       w.world.SendApplicationPause(false);
     },
     {"a.OnApplicationPause(true)", "b.OnApplicationPause(true)", "a.OnApplicationPause(false)",
      "b.OnApplicationPause(false)"}},
};

TEST(Lifecycle, HooksRunInTheDocumentedOrder) {
  for (const LifecycleCase& c : kLifecycleCases) {
    SCOPED_TRACE(c.name);
    // A new world for each case restarts the frame numbers at 1 and keeps one script's objects out
    // of the next journal.
    SteppedWorld w;
    c.script(w);
    EXPECT_EQ(w.Take(), c.expected);
  }
}

TEST(Lifecycle, AThrowingHookIsLoggedWithTheObjectsNameAndTheFrameGoesOn) {
  LogCapture log;
  SteppedWorld w;
  Probe* bad = w.Make("Troublemaker");
  w.Make("b");
  bad->on["Update"] = [](Probe&) { throw std::runtime_error("boom"); };
  // Throws an int, not a std::exception, so there is no message to log and the line expected below
  // stops at the object's name.
  bad->on["Start"] = [](Probe&) { throw 42; };
  w.Frame(2);
  // The journal lists a hook even when it throws, and the exception costs neither b its turn nor
  // the thrower its later hooks.
  EXPECT_EQ(w.Take(), (Journal{"Troublemaker.Awake", "Troublemaker.OnEnable", "b.Awake", "b.OnEnable",  //
                               "frame 1", "Troublemaker.Start", "b.Start", "Troublemaker.Update",       //
                               "b.Update", "Troublemaker.LateUpdate", "b.LateUpdate",                  //
                               "frame 2", "Troublemaker.Update", "b.Update", "Troublemaker.LateUpdate",
                               "b.LateUpdate"}));
  // Update throws in both frames and is logged each time. Start throws once and is not tried
  // again, hence a single line.
  EXPECT_EQ(log.Count("Exception in Update of 'Troublemaker': boom"), 2u);
  EXPECT_EQ(log.Count("Exception in Start of 'Troublemaker'"), 1u);
  EXPECT_TRUE(bad->Started()) << "a Start that threw still counts as started";
}

TEST(Lifecycle, AThrowingAwakeStillLeavesTheBehaviourRunning) {
  LogCapture log;
  SteppedWorld w;
  GameObject* go = GameObject::Create("Fragile");
  // Added to an active object, the probe would be awoken inside Add, before the throwing hook
  // could be set.
  go->SetActive(false);
  Probe* p = w.Add(go);
  p->on["Awake"] = [](Probe&) { throw std::logic_error("no data"); };
  go->SetActive(true);
  w.Frame();
  EXPECT_TRUE(log.Contains("Exception in Awake of 'Fragile': no data"));
  // The failed Awake is followed by OnEnable in the same activation, then by a normal first frame.
  EXPECT_EQ(w.Take(), (Journal{"Fragile.Awake", "Fragile.OnEnable", "frame 1", "Fragile.Start", "Fragile.Update",
                               "Fragile.LateUpdate"}));
}

}  // namespace
}  // namespace engine::testing
