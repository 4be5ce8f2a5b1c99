// Deferred destruction and weak references: Destroy only marks, the object goes at the end of the
// frame, and from then on every Ref to it (or to anything below it) reads empty.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

namespace engine::testing {
namespace {

// Weak references of three kinds to one object. They must be taken while it still exists;
// afterwards Alive() goes from 3 to 0 when object, component and transform have all gone.
struct Refs {
  Ref<GameObject> object;
  Ref<Probe> probe;
  Ref<Transform> transform;
  explicit Refs(Probe* p) : object(p->gameObject()), probe(p), transform(p->transform()) {}
  int Alive() const { return bool(object) + bool(probe) + bool(transform); }
};

TEST(Destroy, RefsReadEmptyAfterTheEndOfTheFrameNotBefore) {
  SteppedWorld w;
  Probe* parent = w.Make("parent");
  Probe* child = w.Make("child", parent->transform());
  Probe* grandchild = w.Make("grandchild", child->transform());
  Probe* watcher = w.Make("watcher");
  const Refs refs[] = {Refs(parent), Refs(child), Refs(grandchild)};
  // Stays -1 if LateUpdate never runs, so a missed hook is not mistaken for zero live references.
  int aliveInLateUpdate = -1;
  parent->on["Update"] = [](Probe& self) {
    GameObject::Destroy(self.gameObject());
    EXPECT_TRUE(self.gameObject()->IsDestroying());
  };
  watcher->on["LateUpdate"] = [&](Probe&) {
    aliveInLateUpdate = 0;
    for (const Refs& r : refs) aliveInLateUpdate += r.Alive();
  };
  w.Frame();
  // Three objects with three references each.
  EXPECT_EQ(aliveInLateUpdate, 9) << "everything still exists until the frame ends";
  for (const Refs& r : refs) EXPECT_EQ(r.Alive(), 0);
  // Only the watcher is left: destroying the parent took the child and grandchild along.
  EXPECT_EQ(w.world.Objects().size(), 1u);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST(Destroy, ARefToADestroyedComponentReadsEmptyWhileItsObjectLives) {
  SteppedWorld w;
  Probe* first = w.Make("a");
  Probe* second = w.Add(first->gameObject());
  Ref<Probe> firstRef = first, secondRef = second;
  // A reference converted to the base type must empty together with the one it came from.
  Ref<Component> asComponent = firstRef;
  GameObject::Destroy(first);
  w.Frame();
  EXPECT_FALSE(firstRef);
  EXPECT_FALSE(asComponent);
  ASSERT_TRUE(secondRef);
  EXPECT_EQ(secondRef->gameObject()->GetComponent<Probe>(), second);
  // Drops the lines so far. Both probes sit on the same object, so a single "a.Update" in the next
  // frame shows that just one of them still runs.
  w.Take();
  w.Frame();
  EXPECT_EQ(w.Take(), (Journal{"frame 2", "a.Update", "a.LateUpdate"})) << "the other behaviour keeps running";
}

TEST(Destroy, ARefNeverResolvesToTheObjectThatReusesItsSlot) {
  SteppedWorld w;
  Ref<GameObject> old = GameObject::Create("old");
  GameObject::Destroy(old.Get());
  w.Frame();
  // Several creations give the freed slot a good chance of being taken again; the old reference
  // must stay empty even then.
  for (int i = 0; i < 8; ++i) GameObject::Create("new");
  EXPECT_FALSE(old);
  EXPECT_EQ(old, nullptr);
  EXPECT_FALSE(Ref<GameObject>(nullptr));
}

TEST(Destroy, OnDestroyMayDestroyOthersAndTheyGoInTheSameFrame) {
  SteppedWorld w;
  Probe* parent = w.Make("parent");
  Probe* child = w.Make("child", parent->transform());
  Probe* other = w.Make("other");
  Probe* later = w.Make("later");
  // The parent's OnDestroy marks its own child (taken with the parent anyway) and an unrelated
  // object, whose OnDestroy marks one more.
  parent->on["OnDestroy"] = [child, other](Probe&) {
    // The child is now due twice, by its own mark and through its parent, yet its OnDestroy may
    // run only once.
    GameObject::Destroy(child->gameObject());
    GameObject::Destroy(other->gameObject());
  };
  // This mark is made while the end-of-frame destruction is already under way, so that work has to
  // go on until no marks remain instead of walking a list fixed at the start.
  other->on["OnDestroy"] = [later](Probe&) { GameObject::Destroy(later->gameObject()); };
  const Refs refs[] = {Refs(parent), Refs(child), Refs(other), Refs(later)};
  w.Take();
  GameObject::Destroy(parent->gameObject());
  w.Frame();
  for (const Refs& r : refs) EXPECT_EQ(r.Alive(), 0);
  EXPECT_TRUE(w.world.Objects().empty());
  const Journal& j = w.journal;
  for (const char* name : {"parent", "child", "other", "later"})
    EXPECT_EQ(std::count(j.begin(), j.end(), std::string(name) + ".OnDestroy"), 1) << name;
}

TEST(Destroy, MarkingTwiceOrMarkingADestroyedChildDoesNoHarm) {
  SteppedWorld w;
  Probe* parent = w.Make("parent");
  Probe* child = w.Make("child", parent->transform());
  GameObject::Destroy(child->gameObject());
  GameObject::Destroy(parent->gameObject());
  GameObject::Destroy(parent->gameObject());
  // Marks a component whose object is already marked; together with the parent's mark this is a
  // third route to the child, and still one OnDestroy is expected.
  GameObject::Destroy(child);
  GameObject::Destroy(nullptr);
  w.Frame();
  EXPECT_TRUE(w.world.Objects().empty());
  EXPECT_EQ(std::count(w.journal.begin(), w.journal.end(), "child.OnDestroy"), 1);
}

TEST(Destroy, DestroyWithADelayWaitsOnTheScaledClock) {
  struct Case {
    float timeScale;
    int framesAlive;  // frames of 0.1 s after which the object still exists
  };
  // With a 0.25 s delay, scale 1 is at 0.2 s after two frames and 0.3 s after three. Scale 0.5
  // adds 0.05 s a frame, so it is at 0.2 s after four and due on the fifth. Scale 2 is at 0.2 s
  // after one and 0.4 s after two.
  for (Case c : {Case{1, 2}, Case{0.5f, 4}, Case{2, 1}}) {
    SCOPED_TRACE(c.timeScale);
    SteppedWorld w;
    w.world.GetTime().timeScale = c.timeScale;
    Ref<GameObject> go = GameObject::Create("timed");
    GameObject::Destroy(go.Get(), 0.25f);
    w.Frame(c.framesAlive, 0.1);
    EXPECT_TRUE(go);
    w.Frame(1, 0.1);
    EXPECT_FALSE(go);
  }
}

TEST(Destroy, ADelayedDestroyOfSomethingAlreadyGoneIsIgnored) {
  SteppedWorld w;
  Ref<GameObject> go = GameObject::Create("x");
  GameObject::Destroy(go.Get(), 0.1f);
  GameObject::Destroy(go.Get());
  // The second Destroy removes the object at the end of the first frame; the later frames make
  // sure the delayed one comes due with nothing left to act on.
  w.Frame(3, 0.1);
  EXPECT_FALSE(go);
  EXPECT_TRUE(w.world.Objects().empty());
}

TEST(Destroy, TheTransformCannotBeDestroyedOnItsOwn) {
  LogCapture log;
  SteppedWorld w;
  GameObject* go = GameObject::Create("x");
  // The request is refused with a log line, and the object stays whole and can still be found.
  GameObject::Destroy(go->transform());
  w.Frame();
  EXPECT_TRUE(log.Contains("transform"));
  EXPECT_EQ(GameObject::Find("x"), go);
}

TEST(Destroy, DestroyImmediateInStartOfAnotherPendingBehaviourSkipsIt) {
  SteppedWorld w;
  Probe* a = w.Make("a");
  Probe* b = w.Make("b");
  Ref<Probe> bRef = b;
  // Both behaviours are waiting for Start when this runs. The removal happens on the spot, so b's
  // OnDisable and OnDestroy come right after a.Start, and the pass over waiting behaviours must
  // not go on to touch b.
  a->on["Start"] = [b](Probe&) { GameObject::DestroyImmediate(b->gameObject()); };
  w.Take();
  w.Frame();
  EXPECT_FALSE(bRef);
  EXPECT_EQ(w.Take(), (Journal{"frame 1", "a.Start", "b.OnDisable", "b.OnDestroy", "a.Update", "a.LateUpdate"}));
}

TEST(Destroy, ADestroyedObjectIsNoLongerFound) {
  SteppedWorld w;
  Probe* p = w.Make("target");
  GameObject::Destroy(p->gameObject());
  // Lookups by name or type stop at the mark, before the frame ends, whereas a Ref still resolves
  // until then.
  EXPECT_EQ(GameObject::Find("target"), nullptr) << "a marked object is not found any more";
  EXPECT_EQ(w.world.FindObjectOfType<Probe>(), nullptr);
  w.Frame();
  EXPECT_TRUE(w.world.FindObjectsOfType<Probe>(true).empty());
}

}  // namespace
}  // namespace engine::testing
