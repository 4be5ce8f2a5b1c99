// The animator as fighters use it: trigger-driven states, states that end on their own, timed
// events, parameters with conditions, and forgiving handling of names a controller lacks.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// Idle ⇄ Run on triggers, Attack plays once and falls back to Idle, Die from anywhere.
AnimatorController FighterController() {
  AnimatorController c;
  c.AddState("Idle", 1.0f)
      .AddState("Run", 0.5f)
      .AddState("Attack", 0.5f, /*loop=*/false)
      .AddState("Die", 1.0f, /*loop=*/false)
      .AddTriggerTransition("Idle", "Run", "Run")
      .AddTriggerTransition("Run", "Idle", "Idle")
      .AddTriggerTransition("Idle", "Attack", "Attack")
      .AddTriggerTransition("Run", "Attack", "Attack")
      .AddExitTransition("Attack", "Idle");
  AnimatorTransitionDesc die;
  die.to = "Die";
  die.conditions = {{"Die", AnimatorConditionMode::If, 0}};
  die.canTransitionToSelf = false;
  c.AddParameter("Die", AnimatorParameterType::Trigger).AddTransition(die);
  return c;
}

struct AnimatorTest : ::testing::Test {
  Runtime world;
  std::shared_ptr<const AnimatorGraph> graph = std::make_shared<AnimatorGraph>("Fighter", FighterController());

  Animator* Make(const std::string& name = "fighter") {
    auto* a = GameObject::Create(name)->AddComponent<Animator>();
    a->SetController(graph);
    return a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
};

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndAreConsumed) {
  Animator* a = Make();
  EXPECT_TRUE(a->IsInState("Idle")) << "the entry state is current as soon as the controller is set";

  struct Step {
    const char* trigger;
    const char* expected;
    bool consumed;
  };
  const Step steps[] = {
      {"Run", "Run", true},   {"Idle", "Idle", true}, {"Run", "Run", true}, {"Die", "Die", true},
      {"Die", "Die", false},  // an any-state transition barred from re-entering its state
      {"Run", "Die", false},  // Die has no way out
  };
  for (const auto& s : steps) {
    a->SetTrigger(s.trigger);
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), s.expected) << "after trigger " << s.trigger;
    EXPECT_EQ(a->IsTriggerSet(s.trigger), !s.consumed) << "after trigger " << s.trigger;
  }
}

TEST_F(AnimatorTest, UnusedTriggerWaitsUntilATransitionTakesItOrItIsReset) {
  Animator* a = Make();
  a->SetTrigger("Idle");  // nothing leaves Idle on "Idle"
  Frames(3);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_TRUE(a->IsTriggerSet("Idle"));
  a->SetTrigger("Run");
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
  Frames(1);
  EXPECT_TRUE(a->IsInState("Idle")) << "the pending trigger fires from the new state";

  a->SetTrigger("Run");
  a->ResetTrigger("Run");
  Frames(2);
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, NonLoopingStateEndsIntoItsExitTransition) {
  Animator* a = Make();
  a->SetTrigger("Attack");
  Frames(1);
  ASSERT_TRUE(a->IsInState("Attack"));
  Frames(28);  // 0.47 s of a 0.5 s state
  EXPECT_TRUE(a->IsInState("Attack"));
  EXPECT_NEAR(a->NormalizedTime(), 28.0 / 30, 1e-3);
  Frames(3);
  EXPECT_TRUE(a->IsInState("Idle"));

  // Speed scales the clock.
  a->speed = 2;
  a->SetTrigger("Attack");
  Frames(1);
  Frames(14);
  EXPECT_TRUE(a->IsInState("Attack"));
  Frames(2);
  EXPECT_TRUE(a->IsInState("Idle"));

  // Time played past the end carries into the next state.
  a->SetTrigger("Attack");
  Frames(1);
  a->Step(0.6f);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_NEAR(a->NormalizedTime(), 0.1f, 1e-4);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndReportsItsPhase) {
  Animator* a = Make();
  a->SetTrigger("Run");
  Frames(1);
  std::vector<float> phases;
  a->onPose.AddListener([&](const AnimatorPose& p) {
    EXPECT_TRUE(p.current.IsName("Run"));
    phases.push_back(p.current.Phase());
  });
  Frames(45);  // 0.75 s of a 0.5 s loop
  EXPECT_TRUE(a->IsInState("Run"));
  EXPECT_NEAR(a->NormalizedTime(), 1.5f, 1e-3);
  EXPECT_NEAR(phases.back(), 0.5f, 1e-3);
  for (float p : phases) EXPECT_TRUE(p >= 0 && p < 1);
}

TEST_F(AnimatorTest, EventsFireAsTheClockPassesThem) {
  AnimatorController c;
  c.AddState("Jump", 1.0f, false).AddState("Run", 0.5f);
  c.AddExitTransition("Jump", "Run");
  c.AddEvent("Jump", 0.0f, "Start").AddEvent("Jump", 0.25f, "OffBox").AddEvent("Jump", 0.75f, "OnBox");
  c.AddEvent("Run", 0.5f, "Step", 2.5f);
  auto* a = GameObject::Create("jumper")->AddComponent<Animator>();
  a->SetController(std::make_shared<AnimatorGraph>("Jumper", c));
  std::vector<std::string> calls;
  a->onEvent.AddListener([&](const AnimationEvent& e) {
    calls.push_back(e.function);
    if (e.function == "Step") {
      EXPECT_FLOAT_EQ(e.floatParameter, 2.5f);
    }
  });

  Frames(60 + 60);  // the whole jump, then 1 s of running: two cycles of the loop
  const std::vector<std::string> expected{"Start", "OffBox", "OnBox", "Step", "Step"};
  EXPECT_EQ(calls, expected);

  // One long step over a loop raises the event once per cycle it covers.
  calls.clear();
  a->Step(1.0f);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AnimatorTest, ConditionsOnParameters) {
  AnimatorController c;
  c.AddState("A").AddState("B");
  c.AddParameter("grounded", AnimatorParameterType::Bool, 1)
      .AddParameter("speed", AnimatorParameterType::Float)
      .AddParameter("combo", AnimatorParameterType::Int);
  AnimatorTransitionDesc ab;
  ab.from = "A";
  ab.to = "B";
  ab.conditions = {{"grounded", AnimatorConditionMode::If, 0},
                   {"speed", AnimatorConditionMode::Greater, 0.5f},
                   {"combo", AnimatorConditionMode::Equals, 2}};
  c.AddTransition(ab);
  auto graphAB = std::make_shared<AnimatorGraph>("AB", c);

  struct Case {
    bool grounded;
    float speed;
    int combo;
    bool moves;
  };
  const Case cases[] = {
      {true, 1.0f, 2, true},    // all hold
      {false, 1.0f, 2, false},  // bool false
      {true, 0.5f, 2, false},   // not strictly greater
      {true, 1.0f, 3, false},   // other integer
  };
  for (const auto& k : cases) {
    auto* a = GameObject::Create("a")->AddComponent<Animator>();
    a->SetController(graphAB);
    EXPECT_TRUE(a->GetBool("grounded")) << "defaults apply";
    a->SetBool("grounded", k.grounded);
    a->SetFloat("speed", k.speed);
    a->SetInteger("combo", k.combo);
    Frames(1);
    EXPECT_EQ(a->IsInState("B"), k.moves) << k.grounded << " " << k.speed << " " << k.combo;
    EXPECT_EQ(a->GetInteger("combo"), k.combo);
  }
}

TEST_F(AnimatorTest, UnknownNamesWarnOncePerControllerAndDoNothing) {
  LogCapture log;
  Animator* a = Make("a");
  Animator* b = Make("b");
  for (int i = 0; i < 3; ++i) {
    a->SetTrigger("Fly");
    b->SetTrigger("Fly");
    EXPECT_FALSE(a->IsInState("Flying"));
    b->Play("Flying");
    a->SetBool("Run", true);  // a trigger, not a bool
  }
  Frames(1);
  EXPECT_EQ(log.Count("no parameter 'Fly'"), 1u);
  EXPECT_EQ(log.Count("no state 'Flying'"), 1u);
  EXPECT_EQ(log.Count("'Run'"), 1u);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_TRUE(b->IsInState("Idle"));
  EXPECT_FALSE(a->IsTriggerSet("Run"));

  // A controller-less animator answers with empty values and one warning.
  auto* bare = GameObject::Create("bare")->AddComponent<Animator>();
  bare->SetTrigger("Run");
  bare->SetTrigger("Idle");
  EXPECT_EQ(bare->GetCurrentStateName(), "");
  EXPECT_EQ(log.Count("'bare' has no controller"), 1u);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtAGivenTime) {
  Animator* a = Make();
  a->Play("Run", 0, 0.4f);
  EXPECT_TRUE(a->IsInState("Run"));
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.4f);
  Frames(3);  // 0.05 s of a 0.5 s loop
  EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-4);
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsStateAndAReactivatedObjectRestarts) {
  struct Case {
    bool deactivateObject;  // otherwise only the animator is disabled
    bool keep;
    const char* stateAfter;
  };
  for (const Case& k : {Case{false, false, "Run"}, Case{true, false, "Idle"}, Case{true, true, "Run"}}) {
    SCOPED_TRACE(std::string(k.deactivateObject ? "object" : "animator") + (k.keep ? ", kept" : ""));
    Animator* a = Make();
    a->keepStateOnDisable = k.keep;
    a->SetTrigger("Run");
    Frames(1);
    const float time = a->NormalizedTime();
    a->SetTrigger("Attack");  // pending while paused
    if (k.deactivateObject) a->gameObject()->SetActive(false);
    else a->SetEnabled(false);
    Frames(10);
    EXPECT_TRUE(a->IsInState("Run")) << "a paused animator does not advance";
    EXPECT_FLOAT_EQ(a->NormalizedTime(), time);
    if (k.deactivateObject) a->gameObject()->SetActive(true);
    else a->SetEnabled(true);
    EXPECT_EQ(a->GetCurrentStateName(), k.stateAfter);
    EXPECT_EQ(a->IsTriggerSet("Attack"), std::string(k.stateAfter) == "Run");
  }
}

TEST_F(AnimatorTest, CrossFadeReportsBothStatesAndAWeight) {
  AnimatorController c;
  c.AddState("Idle").AddState("Run").AddTriggerTransition("Idle", "Run", "Run", /*duration=*/0.2f);
  auto* a = GameObject::Create("a")->AddComponent<Animator>();
  a->SetController(std::make_shared<AnimatorGraph>("Fade", c));
  a->SetTrigger("Run");
  Frames(1);
  Frames(6);  // 0.1 s into the fade
  AnimatorPose pose = a->Pose();
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_TRUE(pose.current.IsName("Run"));
  EXPECT_TRUE(pose.previous.IsName("Idle"));
  EXPECT_NEAR(pose.weight, 0.5f, 1e-3);
  Frames(7);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_FLOAT_EQ(a->Pose().weight, 1.0f);
}

// A fighter model: a body that bobs and a blade that swings, one clip per state.
struct ClipTest : AnimatorTest {
  Transform* body = nullptr;
  Transform* blade = nullptr;
  Animator* Model() {
    AnimatorController c;
    AnimationClip idle;
    idle.Position("Body", 0, {0, 0, 0}).Position("Body", 1, {0, 1, 0});  // looping bob, 1 s
    AnimationClip swing;
    swing.RotationEuler("Body/Blade", 0, {0, 0, 0}).RotationEuler("Body/Blade", 0.5f, {0, 90, 0});
    swing.Scale("Body", 0, {1, 1, 1}).Scale("Body", 0.5f, {2, 2, 2});
    c.AddState("Idle", idle).AddState("Swing", swing, /*loop=*/false);
    c.AddTriggerTransition("Idle", "Swing", "Swing", /*duration=*/0.1f);
    GameObject* go = GameObject::Create("fighter");
    body = GameObject::Create("Body", go->transform())->transform();
    blade = GameObject::Create("Blade", body)->transform();
    blade->SetLocalPosition({0.5f, 0, 0});
    auto* a = go->AddComponent<Animator>();
    a->SetController(std::make_shared<AnimatorGraph>("Model", c));
    return a;
  }
};

TEST_F(ClipTest, KeyframesPoseNamedChildrenAndCrossFade) {
  Animator* a = Model();
  Frames(15);  // a quarter of the bob
  EXPECT_NEAR(body->LocalPosition().y, 0.25f, 1e-4f);
  Frames(60);  // it loops
  EXPECT_NEAR(body->LocalPosition().y, 0.25f, 1e-3f);
  EXPECT_EQ(blade->LocalPosition(), Vector3(0.5f, 0, 0)) << "channels no clip keys are left alone";

  a->SetTrigger("Swing");
  Frames(3);  // the swing starts in the first; two frames later it is a third into the 0.1 s fade
  const float w = 1.0f / 3, swing = 2.0f / 60;
  const float bob = 78.0f / 60 - 1;  // the fading bob's clock runs on
  EXPECT_NEAR(body->LocalPosition().y, (1 - w) * bob, 1e-3f) << "the bob fades toward the swing's rest height";
  EXPECT_NEAR(body->LocalScale().x, 1 + w * (swing / 0.5f), 1e-3f);
  Frames(60);  // the swing is over and holds its last key
  EXPECT_NEAR(body->LocalScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(math::EulerAngles(blade->LocalRotation()).y, 90.0f, 0.01f);
  EXPECT_NEAR(body->LocalPosition().y, 0.0f, 1e-4f) << "the swing does not bob: rest height";

  // Disabled, it holds the pose even when something else moves the model meanwhile.
  a->SetEnabled(false);
  body->SetLocalScale({3, 3, 3});
  Frames(5);
  EXPECT_EQ(body->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(ClipTest, PlayStartsAStateAtAPointOfItsClip) {
  Animator* a = Model();
  a->Play("Idle", 0, 0.5f);
  a->Step(0);
  EXPECT_NEAR(body->LocalPosition().y, 0.5f, 1e-4f);
  a->Play("Swing", -1, 0.5f);
  a->Step(0);
  EXPECT_NEAR(body->LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(ClipTest, AHeldPoseIsStillWrittenAndMovesAgainWhenTheStateDoes) {
  Animator* a = Model();
  a->Play("Swing", 0, 0);
  Frames(60);  // over: the same pose every frame from here
  ASSERT_NEAR(body->LocalScale().x, 2.0f, 1e-4f);
  body->SetLocalScale({3, 3, 3});
  blade->SetLocalRotation(math::Identity());
  Frames(1);
  EXPECT_NEAR(body->LocalScale().x, 2.0f, 1e-4f) << "an unchanged pose still overrides what moved the model";
  EXPECT_NEAR(math::EulerAngles(blade->LocalRotation()).y, 90.0f, 0.01f);
  a->Play("Swing", 0, 0.5f);
  Frames(1);
  EXPECT_NEAR(body->LocalScale().x, 1.5f + 1.0f / 60 / 0.5f, 1e-3f) << "a jump poses anew";
  a->Play("Idle", 0, 0.25f);
  Frames(1);
  EXPECT_NEAR(body->LocalScale().x, 1.0f, 1e-4f) << "the bob leaves the scale at rest";
}

TEST_F(ClipTest, ABoneThatGoesIsLeftAloneAndTheRestPlayOn) {
  Model();
  Frames(2);
  GameObject::Destroy(blade->gameObject());  // gone at the end of this frame; Idle still holds its rotation
  blade = nullptr;
  Frames(1);
  const float before = body->LocalPosition().y;
  Frames(3);  // posing the freed blade would be a use after free (the sanitizer's to catch)
  EXPECT_NEAR(body->LocalPosition().y, before + 3.0f / 60, 1e-4f);
  EXPECT_EQ(body->ChildCount(), 0);
}

// Two skins that every state keys alike, as fighters have: the second copies the first's pose
// where that is sound (the same keys and the same rest pose) and samples its own otherwise.
TEST_F(AnimatorTest, BindingsKeyedAlikePoseAlikeAndEachKeepsItsOwnRestPose) {
  AnimatorController c;
  AnimationClip bob, grow;
  for (const char* skin : {"Skin1", "Skin2", "Odd"}) {
    bob.Position(skin, 0, {0, 0, 0}).Position(skin, 1, {0, 1, 0});
    bob.RotationEuler(skin, 0, {0, 0, 0}).RotationEuler(skin, 1, {0, 90, 0});
    grow.Scale(skin, 0, {1, 1, 1}).Scale(skin, 1, {2, 2, 2});
  }
  grow.Scale("Odd", 0.5f, {1.5f, 1.5f, 1.5f});  // one more key: not keyed alike
  c.AddState("Bob", bob).AddState("Grow", grow);
  c.AddTriggerTransition("Bob", "Grow", "Grow", 0.2f);
  const auto graph = std::make_shared<AnimatorGraph>("Skins", c);
  EXPECT_EQ(graph->KeyedLike(), (std::vector<int>{-1, 0, -1}));

  struct Case {
    const char* what;
    Vector3 restScale2;  // a held channel takes each transform's own rest pose
    bool destroyFirst;   // the second plays on alone
  };
  for (const Case& k : {Case{"alike", {1, 1, 1}, false}, Case{"own rest scale", {3, 3, 3}, false},
                        Case{"first skin gone", {1, 1, 1}, true}}) {
    SCOPED_TRACE(k.what);
    GameObject* go = GameObject::Create("model");
    Transform* skin1 = GameObject::Create("Skin1", go->transform())->transform();
    Transform* skin2 = GameObject::Create("Skin2", go->transform())->transform();
    Transform* odd = GameObject::Create("Odd", go->transform())->transform();
    skin2->SetLocalScale(k.restScale2);
    auto* a = go->AddComponent<Animator>();
    a->SetController(graph);
    if (k.destroyFirst) GameObject::Destroy(skin1->gameObject());
    Frames(6);
    a->SetTrigger("Grow");
    Frames(6);  // in the cross-fade: both states sampled
    EXPECT_TRUE(a->IsInTransition());
    // Odd shares the position and rotation keys, so it shows what sampling gives.
    EXPECT_EQ(skin2->LocalPosition(), odd->LocalPosition());
    EXPECT_EQ(skin2->LocalRotation(), odd->LocalRotation());
    const Vector3 rest = k.restScale2;
    const float w = a->Pose().weight, grown = 1 + a->GetCurrentStateInfo().Phase();
    EXPECT_NEAR(skin2->LocalScale().x, glm::mix(rest.x, grown, w), 1e-5f);
    if (!k.destroyFirst) {
      EXPECT_EQ(skin1->LocalPosition(), skin2->LocalPosition());
      EXPECT_EQ(skin1->LocalRotation(), skin2->LocalRotation());
      EXPECT_NEAR(skin1->LocalScale().x, glm::mix(1.0f, grown, w), 1e-5f);
    }
    GameObject::Destroy(go);
    Frames(1);
  }
}

// Squad members in step pose alike and may share one sample; each must still show what it would
// alone: its own rest pose where a state holds a channel, its own time, also once the member it
// copied from has gone or jumped elsewhere.
TEST_F(AnimatorTest, AnimatorsInStepShareAPoseAndEachKeepsItsOwnRestAndTime) {
  AnimatorController c;
  AnimationClip bob, grow;
  bob.Position("Body", 0, {0, 0, 0}).Position("Body", 1, {0, 1, 0});
  bob.RotationEuler("Body", 0, {0, 0, 0}).RotationEuler("Body", 1, {0, 90, 0});
  grow.Scale("Body", 0, {1, 1, 1}).Scale("Body", 1, {2, 2, 2});
  c.AddState("Bob", bob).AddState("Grow", grow);
  const auto graph = std::make_shared<AnimatorGraph>("Squad", c);

  struct Member {
    float restScale;  // Bob leaves the scale at rest
    float startAt;    // normalised time Bob starts at
    Transform* body = nullptr;
    Animator* animator = nullptr;
  };
  Member members[] = {{1, 0}, {1, 0}, {3, 0}, {1, 0.5f}, {1, 0}};
  for (Member& m : members) {
    GameObject* go = GameObject::Create("member");
    m.body = GameObject::Create("Body", go->transform())->transform();
    m.body->SetLocalScale(Vector3(m.restScale));
    m.animator = go->AddComponent<Animator>();
    m.animator->SetController(graph);
    m.animator->Play("Bob", m.startAt);
  }
  auto check = [&members](const char* when) {
    for (const Member& m : members) {
      if (!m.animator) continue;
      SCOPED_TRACE(std::string(when) + ", member starting at " + std::to_string(m.startAt) + " with rest scale " +
                   std::to_string(m.restScale));
      const float phase = m.animator->GetCurrentStateInfo().Phase();
      EXPECT_NEAR(m.body->LocalPosition().y, phase, 1e-5f);
      EXPECT_NEAR(math::EulerAngles(m.body->LocalRotation()).y, 90 * phase, 1e-2f);
      EXPECT_EQ(m.body->LocalScale(), Vector3(m.restScale));
    }
  };
  Frames(10);
  check("in step");
  EXPECT_EQ(members[0].body->LocalPosition(), members[1].body->LocalPosition());
  EXPECT_EQ(members[0].body->LocalRotation(), members[1].body->LocalRotation());
  EXPECT_NE(members[0].body->LocalPosition(), members[3].body->LocalPosition());

  // The first member jumps ahead, then goes: the others keep their own clocks.
  members[0].animator->Play("Bob", 0.25f);
  Frames(3);
  check("after a jump");
  GameObject::Destroy(members[0].animator->gameObject());
  members[0].animator = nullptr;
  Frames(3);
  check("after the first has gone");
  EXPECT_EQ(members[1].body->LocalPosition(), members[4].body->LocalPosition());
}

// Components that answer animation events by name, as the jump and the spikes do.
struct JumpEvents : Behaviour, AnimationEventReceiver {
  std::vector<std::string>* calls = nullptr;
  JumpEvents() {
    AddAnimationEvent("OffBox", [this] { calls->push_back("OffBox"); });
    AddAnimationEvent("Index", [this](float i) { calls->push_back("Index " + std::to_string(static_cast<int>(i))); });
  }
};
struct OtherEvents : Component, AnimationEventReceiver {
  std::vector<std::string>* calls = nullptr;
  OtherEvents() { AddAnimationEvent("OffBox", [this] { calls->push_back("other OffBox"); }); }
};

TEST_F(AnimatorTest, EventsCallNamedHandlersOnTheObjectsComponents) {
  LogCapture log;
  AnimatorController c;
  AnimationClip hop;
  hop.Position("", 0, {0, 0, 0}).Position("", 0.5f, {0, 1, 0});
  hop.Event(0.1f, "OffBox").Event(0.2f, "Index", 3).Event(0.3f, "Missing");
  c.AddState("Hop", hop);  // loops every 0.5 s
  GameObject* go = GameObject::Create("member");
  std::vector<std::string> calls;
  auto* jump = go->AddComponent<JumpEvents>();
  jump->calls = &calls;
  go->AddComponent<OtherEvents>()->calls = &calls;
  jump->SetEnabled(false);  // handlers are called on disabled components too
  auto* a = go->AddComponent<Animator>();
  a->SetController(std::make_shared<AnimatorGraph>("Hop", c));

  Frames(30);  // one pass
  EXPECT_EQ(calls, (std::vector<std::string>{"OffBox", "other OffBox", "Index 3"}));
  EXPECT_EQ(log.Count("Missing"), 1u);
  calls.clear();
  a->Step(1.0f);  // one step over two passes fires every event twice, in order
  EXPECT_EQ(calls, (std::vector<std::string>{"OffBox", "other OffBox", "Index 3", "OffBox", "other OffBox", "Index 3"}));
  EXPECT_EQ(log.Count("Missing"), 1u) << "an unknown name is warned about once";
}

TEST(AnimatorControllersTest, RegistryAndValidation) {
  Runtime world;
  AnimatorControllers::Current().Register("TestFighter", FighterController());
  EXPECT_TRUE(AnimatorControllers::Current().Has("TestFighter"));
  auto* a = GameObject::Create("a")->AddComponent<Animator>();
  EXPECT_TRUE(a->SetController("TestFighter"));
  EXPECT_TRUE(a->IsInState("Idle"));

  LogCapture log;
  EXPECT_FALSE(a->SetController("NoSuchController"));
  EXPECT_TRUE(log.Contains("NoSuchController"));
  EXPECT_TRUE(a->IsInState("Idle")) << "an unknown name keeps the controller";

  struct Bad {
    const char* fault;
    AnimatorController controller;
  };
  std::vector<Bad> bad;
  bad.push_back({"no states", AnimatorController{}});
  bad.push_back({"unknown state 'Nowhere'", AnimatorController{}.AddState("A").AddTriggerTransition("A", "Nowhere", "t")});
  bad.push_back({"twice", AnimatorController{}.AddState("A").AddState("A")});
  bad.push_back({"positive length", AnimatorController{}.AddState("A", 0)});
  AnimatorTransitionDesc always;
  always.from = "A";
  always.to = "A";
  bad.push_back({"neither a condition", AnimatorController{}.AddState("A").AddTransition(always)});
  AnimatorController badEntry = AnimatorController{}.AddState("A");
  badEntry.entryState = "B";
  bad.push_back({"entry state 'B'", badEntry});
  bad.push_back({"transform 'Arm': a key with a negative",
                 AnimatorController{}.AddState("A", AnimationClip{}.Position("Arm", 1, {0, 0, 0}).Position("Arm", -1, {1, 0, 0}))});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  bad.push_back({"non-finite time or value", AnimatorController{}.AddState("A", AnimationClip{}.Scale("", 1, {nan, 1, 1}))});
  bad.push_back({"state 'A' needs a positive length", AnimatorController{}.AddState("A", AnimationClip{})});
  for (const auto& b : bad) {
    try {
      AnimatorControllers::Current().Register("Broken", b.controller);
      ADD_FAILURE() << "accepted a controller with " << b.fault;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("'Broken'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(AnimatorControllers::Current().Has("Broken"));
}

}  // namespace
}  // namespace engine
