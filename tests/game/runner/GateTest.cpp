// Gates on the small run: real gates from the level template, met by the squad through physics as
// it runs. Level gates change every member once and then leave it alone for a second; the
// one-shot gates act once even when two members enter in the same step; the fast state passes
// every gate; sliding gates sweep at a constant speed; a gate kind the tuning lacks is an error
// in its first frame but still acts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/track/GateTemplate.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Resources.h"
#include "engine/render/Icons.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "game/runner/GateController.h"
#include "game/services/SoundManager.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

using State = PlayerController::PlayerState;

// Relies on DownMonth being the last kind and on the values running from 0 without gaps; a kind
// added behind it would be left out of the rows and of the loops below.
constexpr int kAllKinds = static_cast<int>(TypeGate::DownMonth) + 1;

class GateTest : public RunFixture {
 protected:
  // Static because the template's lambda captures nothing and can still count here. SetUp sets it
  // back to 0, so a test that reopens the scene in a loop counts each case separately.
  static inline int effects = 0;  // level-change effects made so far

  void SetUp() override {
    RunFixture::SetUp();
    content::RegisterGateTemplate();
    effects = 0;
    engine::Templates::Register("GateTest/Effect", [](const engine::Json&, engine::Transform* parent) {
      ++effects;
      return engine::GameObject::Create("Effect", parent);
    });
    engine::Templates::Register("GateTest/Member", [](const engine::Json&, engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create("Added", parent);
      go->SetTag("2048");
      go->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
      go->AddComponent<engine::Rigidbody>()->useGravity = false;
      go->AddComponent<Char2048>();
      return go;
    });
  }

  /// Opens the level with gate rows for every kind but `missing`, a sound player that knows
  /// "green", and the floating text on the runner.
  void OpenWithGates(int missing = -1) {
    // The scene has to be open first: the tuning copied next is read from its gameplay object.
    Open();
    // The rows go into a copy that then replaces the pointer, so whoever else holds the original
    // tuning sees no change.
    auto so = std::make_shared<DataConfigSO>(*gameplay()->dataConfigSO);
    ::DataConfig& c = so->DataConfig;
    c.effectMerge = "GateTest/Effect";
    // With these two a sliding gate covers 1 unit a second and turns at x = 2 and x = -2, which
    // keeps the expected positions whole numbers.
    c.maxX = 2;
    c.moveSpeed = 1;
    // The default of -1 equals no index, so every kind gets a row. Each text is "T" and the kind's
    // name, so a label tells which row was looked up; Lvx2 alone gets no icon, for the case of a
    // row without one.
    for (int i = 0; i < kAllKinds; ++i)
      if (i != missing) {
        const auto type = static_cast<TypeGate>(i);
        c.gateConfigs.push_back({type, type == TypeGate::Lvx2 ? "" : "Icons/AddChar", "T" + std::string(Tuning::Name(type))});
      }
    gameplay()->dataConfigSO = so;
    squad()->prefabChar = "GateTest/Member";

    engine::GameObject* text = engine::GameObject::Create("TextEffCanvas", gameplay()->transform());
    runner()->textEffCanvas = text->AddComponent<engine::Label>();
    // Hidden at the start, so finding it active later means that a gate has shown it.
    text->SetActive(false);

    engine::GameObject* sound = engine::GameObject::Create("Sound");
    // The object is inactive while the sound player is added and given its clip, and is switched
    // on only when the list is complete.
    sound->SetActive(false);
    sound->AddComponent<Kelvana::SoundManager>()->clips = {
        engine::AudioClip::Create("green", std::vector<float>(441, 0.0f))};
    sound->SetActive(true);
  }

  // The gate hangs under the level, but x and z are world positions. It takes its look and label
  // in its first frame, so a test that reads those runs a frame after placing it.
  static GateController* PlaceGate(TypeGate type, float z, float x = 0, bool moving = false) {
    engine::Json fields{{"typeGate", std::string(Tuning::Name(type))}, {"isMoving", moving}};
    engine::GameObject* go = engine::Templates::Instantiate("Gate", fields, gameplay()->Level()->transform());
    go->transform()->SetPosition({x, 0, z});
    return go->GetComponent<GateController>();
  }

  static int Greens() {
    const auto* backend = engine::NullAudioBackend::Installed();
    // Without the null backend the answer is -1 and not 0, so a test that expects silence fails
    // instead of passing with nothing recorded.
    if (!backend) return -1;
    return static_cast<int>(std::count_if(backend->History().begin(), backend->History().end(),
                                          [](const auto& p) { return p.clip == "green"; }));
  }
  static engine::Label* FloatingText() { return runner()->textEffCanvas.Get(); }
  /// Runs until the squad's z has passed `z`.
  bool RunPast(float z) {
    // Gives up after 600 frames, so a squad that has stopped fails the caller's assert instead of
    // looping forever.
    return RunUntil([z] { return squad()->transform()->Position().z > z; }, 600);
  }
};

// Three members at different x meet one gate, so each count below is one per member: levels 2, 4,
// 8 become 4, 8, 16, with three effects and three sounds.
TEST_F(GateTest, EveryMemberThroughADoublingGateIsDoubledOnceWithTheEffectAndTheSound) {
  layout.squad = {{-1, 2}, {0, 4}, {1, 8}};
  OpenWithGates();
  PlaceGate(TypeGate::Lvx2, 3);
  Frames(1);
  // Cleared after the gate's first frame, so only sounds from the run itself are counted.
  engine::NullAudioBackend::Installed()->ClearHistory();
  gameplay()->Play();
  // At 8 units a second, 0.8 units beyond the gate's centre is 0.1 s, early enough to find the
  // boxes still off.
  ASSERT_TRUE(RunPast(3.8f));
  EXPECT_EQ(Levels(), (std::vector<int>{4, 8, 16}));
  EXPECT_EQ(effects, 3);
  EXPECT_EQ(Greens(), 3);
  ASSERT_TRUE(FloatingText()->gameObject()->ActiveSelf());
  EXPECT_EQ(FloatingText()->text, "TLvx2");
  for (const auto& m : squad()->listChar2048s) {
    EXPECT_TRUE(m->isX2);
    EXPECT_FALSE(m->gameObject()->GetComponent<engine::BoxCollider>()->enabled) << "the volume rests for 0.2 s";
  }
  engine::Time::SetTimeScale(0.5f);  // the rests are real time: slow motion does not stretch them
  // 15 frames are 0.25 s of real time, past the 0.2 s rest. The 50 that follow bring it to about
  // 1.08 s, past the second that isX2 lasts; in slowed game time all 65 would be only 0.54 s.
  Frames(15);
  for (const auto& m : squad()->listChar2048s) EXPECT_TRUE(m->gameObject()->GetComponent<engine::BoxCollider>()->enabled);
  Frames(50);
  for (const auto& m : squad()->listChar2048s) EXPECT_FALSE(m->isX2);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(Levels(), (std::vector<int>{4, 8, 16})) << "each member was changed once";
}

TEST_F(GateTest, HalvingGatesHalveFromFourUpAndLeaveATwoButAlwaysShowTheirText) {
  struct Case {
    TypeGate type;
    int level, after;
  };
  // A 2 stays as it is, since half of it would be 1; 4 becomes 2 and 16 becomes 8.
  for (const Case& k : {Case{TypeGate::LvDiv2, 2, 2}, Case{TypeGate::DownYear, 4, 2}, Case{TypeGate::DownMonth, 16, 8}}) {
    SCOPED_TRACE(std::string(Tuning::Name(k.type)) + " on " + std::to_string(k.level));
    // gtest has already called SetUp once, so each case first closes the scene that is open and
    // then builds its own. The last case's scene is left for gtest's own TearDown.
    TearDown();
    SetUp();
    layout.squad = {{0, k.level}};
    OpenWithGates();
    GateController* gate = PlaceGate(k.type, 3);
    Frames(1);
    engine::NullAudioBackend::Installed()->ClearHistory();
    gameplay()->Play();
    ASSERT_TRUE(RunPast(3.8f));
    EXPECT_EQ(Levels(), (std::vector<int>{k.after}));
    // For the 2 that stays a 2 this expects false: the gate was touched, but nothing changed.
    EXPECT_EQ(squad()->listChar2048s[0]->isX2, k.level != k.after) << "only a change starts the second of rest";
    EXPECT_EQ(Greens(), 0) << "bad gates are silent";
    ASSERT_TRUE(FloatingText()->gameObject()->ActiveSelf());
    EXPECT_EQ(FloatingText()->text, "T" + std::string(Tuning::Name(k.type)));
    EXPECT_EQ(FloatingText()->color, gate->down);
  }
}

TEST_F(GateTest, ASecondLevelGateWithinASecondIsIgnoredAndActsAfterIt) {
  // The runner covers 8 units a second: 4 units behind the first gate is half a second.
  for (float gap : {4.0f, 10.0f}) {
    SCOPED_TRACE("second gate " + std::to_string(gap) + " units on");
    TearDown();
    SetUp();
    layout.squad = {{0, 2}};
    OpenWithGates();
    PlaceGate(TypeGate::Lvx2, 3);
    PlaceGate(TypeGate::UpMonth, 3 + gap);
    gameplay()->Play();
    ASSERT_TRUE(RunPast(3.8f + gap));
    // A gap of 4 is 0.5 s, so the second gate is ignored and 2 ends as 4. A gap of 10 is 1.25 s,
    // so both act: 2, 4, 8.
    EXPECT_EQ(Levels(), (std::vector<int>{gap < 8 ? 4 : 8}));
  }
}

// The rate goes 2, 4, 2, 0 and stays 0 at the last gate, where another step down would give -2.
// The labels say 5 while the rate moves by 2: the number shown is not the step applied.
TEST_F(GateTest, FireRateGatesActOnceEachAndNeverTakeTheRateBelowZero) {
  layout.squad = {{0, 2}};
  OpenWithGates();
  GateController* up = PlaceGate(TypeGate::FireRateUp, 3);
  PlaceGate(TypeGate::FireRateDown, 8);
  PlaceGate(TypeGate::FireRateDown, 13);
  PlaceGate(TypeGate::FireRateDown, 18);
  Frames(1);
  EXPECT_TRUE(up->fireRate->gameObject()->ActiveSelf());
  EXPECT_EQ(up->fireRate->text, "+5");
  const float start = squad()->fireRate;
  // An assert, because all the rates expected below are counted from this 2.
  ASSERT_EQ(start, 2.0f);
  gameplay()->Play();
  ASSERT_TRUE(RunPast(3.8f));
  EXPECT_EQ(squad()->fireRate, 4.0f);
  // The gate switches its own volume off once it has acted, which is what keeps it to one use.
  EXPECT_FALSE(up->boxCollider->enabled);
  EXPECT_EQ(FloatingText()->text, "TFireRateUp+5");
  ASSERT_TRUE(RunPast(8.8f));
  EXPECT_EQ(squad()->fireRate, 2.0f);
  EXPECT_EQ(FloatingText()->text, "TFireRateDown-5");
  ASSERT_TRUE(RunPast(18.8f));
  EXPECT_EQ(squad()->fireRate, 0.0f);
  EXPECT_TRUE(std::isinf(squad()->listChar2048s[0]->lastTimeSpawn)) << "a rate of 0 never fires again";
}

// The two members share the same z, so they reach the gate in the same physics step, before a
// switched-off volume could keep the second one out.
TEST_F(GateTest, AOneShotGateActsOnceWhenTwoMembersEnterInOneStep) {
  for (TypeGate type : {TypeGate::AddChar, TypeGate::FireRateUp}) {
    SCOPED_TRACE(Tuning::Name(type));
    TearDown();
    SetUp();
    layout.squad = {{-0.5f, 4}, {0.5f, 8}};  // the added level-2 member has no equal to merge with
    OpenWithGates();
    GateController* gate = PlaceGate(type, 3);
    Frames(1);
    engine::NullAudioBackend::Installed()->ClearHistory();
    gameplay()->Play();
    ASSERT_TRUE(RunPast(3.8f));
    Frames(40);  // an added member joins the list after half a second
    EXPECT_FALSE(gate->boxCollider->enabled);
    // One sound for two touches; a gate that acted for each member would have played two.
    EXPECT_EQ(Greens(), 1);
    if (type == TypeGate::AddChar) {
      // Two members and the one added; acting twice would make four.
      EXPECT_EQ(squad()->listChar2048s.size(), 3u);
      EXPECT_EQ(effects, 1) << "the member that touched shows its level again";
    } else {
      // One step up from 2; a second one would give 6.
      EXPECT_EQ(squad()->fireRate, 4.0f);
    }
  }
}

TEST_F(GateTest, TheFastStatePassesEveryGateUnchanged) {
  layout.squad = {{0, 2}};
  OpenWithGates();
  PlaceGate(TypeGate::Lvx2, 4);
  GateController* add = PlaceGate(TypeGate::AddChar, 9);
  PlaceGate(TypeGate::FireRateDown, 14);
  gameplay()->Play();
  // One frame of the normal run goes by before the state is changed.
  Frames(1);
  runner()->ChangeState(State::Fast);
  ASSERT_EQ(runner()->TrackSpeed(), PlayerController::FastSpeed);
  ASSERT_TRUE(RunPast(15));
  // An added member joins the list only after half a second, about 30 frames. Waiting 40 makes
  // sure that one added by mistake would show up in the levels.
  Frames(40);
  EXPECT_EQ(Levels(), (std::vector<int>{2}));
  EXPECT_EQ(squad()->fireRate, 2.0f);
  // The volume is still on, so the gate was passed and not used up.
  EXPECT_TRUE(add->boxCollider->enabled);
  EXPECT_FALSE(FloatingText()->gameObject()->ActiveSelf());
}

TEST_F(GateTest, ASlidingGateSweepsBetweenItsBoundsAtOneSpeed) {
  // moveSpeed 1 draws a speed of 1 unit a second; maxX is 2.
  struct Case {
    float startX;
    int side;                 // the draw: 0 goes right first, 1 left first
    std::vector<float> xs;  // local x after each second
  };
  // The first gate stands at x = 2 and draws right, so it is at its target and heads left: 1, 0,
  // -1, -2, then back. The second starts in the middle and goes left: -1, -2, then all the way
  // across to 2.
  const std::vector<Case> cases{
      {2, 0, {1, 0, -1, -2, -1, 0}},   // already at its first target: turns at once
      {0, 1, {-1, -2, -1, 0, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("from " + std::to_string(k.startX) + ", side draw " + std::to_string(k.side));
    TearDown();
    SetUp();
    OpenWithGates();
    // Placed as not moving, so it starts no slide of its own in its first frame. The call below
    // starts it, under a known seed.
    GateController* gate = PlaceGate(TypeGate::MultiShot, 30, k.startX);
    Frames(1);
    // A seed whose side draw (after the speed draw) is the one wanted.
    std::uint32_t seed = 0;
    // Makes the same two draws in the same order as the slide does, speed and then side, and stops
    // at the first seed whose side fits. The upper bound of the whole-number range is left out, so
    // the side is 0 or 1.
    for (;; ++seed) {
      engine::Random::Seed(seed);
      engine::Random::Range(1.0f, 1.0f);
      if (engine::Random::Range(0, 2) == k.side) break;
    }
    // The search has used up both draws, so the engine is set back to give them again to the gate.
    engine::Random::Seed(seed);
    gate->MovingLeftRight();
    for (float x : k.xs) {
      Frames(60);
      // The tolerance of 0.05 is three frames of travel at 1 unit a second.
      EXPECT_NEAR(gate->transform()->LocalPosition().x, x, 0.05f);
    }
  }
}

// Twice 2^30 is 2^31, one more than the largest 32-bit int, so the gate has to leave this level
// alone.
TEST_F(GateTest, TheHighestLevelIsNotDoubledIntoANegativeOneAndASpeedUnderOneIsRefused) {
  layout.squad = {{0, 1 << 30}};  // the highest 32-bit power of two
  OpenWithGates();
  PlaceGate(TypeGate::Lvx2, 3);
  // An upper speed under 1 cannot give a speed from 1 up: the gate stands, with an error.
  auto so = std::make_shared<DataConfigSO>(*gameplay()->dataConfigSO);
  // The copy is taken from the tuning that OpenWithGates put in place, so the gate rows stay and
  // only the speed differs. It must be in place before the frame in which the moving gate starts.
  so->DataConfig.moveSpeed = 0.5f;
  gameplay()->dataConfigSO = so;
  GateController* slow = PlaceGate(TypeGate::MultiShot, 40, 1, true);
  gameplay()->Play();
  ASSERT_TRUE(RunPast(3.8f));
  EXPECT_EQ(Levels(), (std::vector<int>{1 << 30}));
  // Still exactly where it was placed: the slide never began.
  EXPECT_EQ(slow->transform()->LocalPosition().x, 1.0f);
  EXPECT_TRUE(log.Contains("moveSpeed must be at least 1"));
}

TEST_F(GateTest, AKindWithoutATuningRowIsAnErrorInItsFirstFrameButTheGateStillActs) {
  layout.squad = {{0, 2}};
  OpenWithGates(static_cast<int>(TypeGate::MultiShot));
  GateController* gate = PlaceGate(TypeGate::MultiShot, 3, 0, true);
  Frames(1);
  EXPECT_TRUE(log.Contains("gateConfigs has no row for gate kind MultiShot"));
  EXPECT_EQ(gate->rendererGate->material()->MainTexture(), gate->gateColorUp) << "the look comes before the lookup";
  EXPECT_EQ(gate->textEff->text, "");
  // Nobody is running yet. At 1 unit a second a started slide would be about one unit away after
  // these 60 frames, so an x of 0 shows there was none.
  Frames(60);
  EXPECT_EQ(gate->transform()->LocalPosition().x, 0.0f) << "the slide is not started";
  gameplay()->Play();
  ASSERT_TRUE(RunPast(3.8f));
  // The missing row costs the gate only its label and slide; the shot pattern still reaches both
  // the squad and the member already in it.
  EXPECT_TRUE(squad()->multiShot);
  EXPECT_TRUE(squad()->listChar2048s[0]->multiShot);
}

TEST_F(GateTest, EveryKindTakesItsLookLabelAndIconFromItsRow) {
  OpenWithGates();
  std::vector<GateController*> gates;
  // All the gates stand in one place, which does no harm here: Play is not called, so the squad
  // never gets to them.
  for (int i = 0; i < kAllKinds; ++i) gates.push_back(PlaceGate(static_cast<TypeGate>(i), 40, 0));
  Frames(1);
  for (GateController* g : gates) {
    const auto type = g->typeGate;
    SCOPED_TRACE(Tuning::Name(type));
    const bool down = GateController::IsDownGate(type);
    EXPECT_EQ(g->rendererGate->material()->MainTexture(), down ? g->gateColorDown : g->gateColorUp);
    EXPECT_EQ(g->rendererGlass->material()->MainTexture(), down ? g->glassColorDown : g->glassColorUp);
    EXPECT_EQ(g->col, down ? g->down : g->up);
    EXPECT_EQ(g->textEff->text, "T" + std::string(Tuning::Name(type)));
    EXPECT_EQ(g->spriteRenderer->gameObject()->ActiveSelf(), type != TypeGate::Lvx2) << "a row without an icon hides it";
    const bool rate = type == TypeGate::FireRateUp || type == TypeGate::FireRateDown;
    EXPECT_EQ(g->fireRate->gameObject()->ActiveSelf(), rate);
    EXPECT_EQ(g->textSp, rate ? (type == TypeGate::FireRateUp ? "+5" : "-5") : "");
  }
  // The two looks are different pictures, shared by every gate's template.
  EXPECT_NE(gates[0]->gateColorUp, gates[0]->gateColorDown);
  // The pictures are shared but the materials are not; with one material, painting a gate red or
  // green would repaint the others.
  EXPECT_NE(gates[0]->rendererGate->material(), gates[1]->rendererGate->material()) << "each gate colours its own frame";
}

// Needs no run: it reads the tuning file the game loads and checks it against the list of kinds,
// so a kind without a row is caught here and not in a level.
TEST(GateTuning, TheShippedRowsCoverEveryKindAndNameOnlyIconsThatExist) {
  content::RegisterGateTemplate();
  const auto asset = DataConfigSO::FromJson(engine::Resources::LoadJson("tuning"), "tuning.json");
  for (int i = 0; i < kAllKinds; ++i) {
    const auto type = static_cast<TypeGate>(i);
    SCOPED_TRACE(Tuning::Name(type));
    const GateConfig* row = Tuning::FindGate(asset.DataConfig, type);
    // An assert, because the row is read through this pointer right after.
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->text.empty());
    // An empty icon is allowed, since a gate hides its icon then; only a name that is given has to
    // be found.
    if (!row->icon.empty()) {
      EXPECT_NE(engine::Icons::Find(row->icon), nullptr) << row->icon;
    }
  }
}

}  // namespace
}  // namespace runtest
