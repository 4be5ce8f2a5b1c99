// The track piece templates as a level builds them: what each carries and how it is wired, the
// idle fighter's looks by type, the members' jump switching their box, and the moving pieces'
// rest poses.

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Runtime.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"
#include "game/runner/BaseController.h"
#include "game/runner/Char2048.h"
#include "game/runner/Collect2048.h"
#include "game/runner/CuaGapController.h"
#include "game/runner/MoneyBox.h"
#include "game/runner/ObtacleRotate.h"
#include "game/runner/SpikeAnimEvent.h"
#include "game/runner/effects/BreakBaseAnim.h"
#include "game/runner/effects/Turners.h"
#include "game/screens/Utility.h"

namespace {

using namespace engine;

// Each test builds templates or a parsed level into its own Runtime, steps it by hand in fixed
// 1/60 s frames and reads the resulting components back. How many frames run before a check is
// part of the test: wiring set at instantiation is read at once, while looks, rest poses and timed
// effects are read only after the frames they need. Nothing advances between calls to Frames, so
// results don't depend on real time.
class PieceTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterAll(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
  }
  // Constructed with the fixture, so it already exists when SetUp registers the content, and it is
  // destroyed only after the test body's locals.
  Runtime world;
};

TEST_F(PieceTemplatesTest, ALevelsBasesHoldWhatTheyReleaseOutsideWhatHides) {
  const auto file = Kelvana::LevelFile::Parse(R"({
    "typeTheme": "Theme1", "typeBulletTheme": "BulletTheme1",
    "track": {"points": [[0, 0, 0], [0, 3, 50], [0, 0, 100]]},
    "bullet": {"template": "Bullet"},
    "squad": [{"template": "SquadMember", "offset": 0, "level": 2}],
    "pieces": [
      {"template": "Base", "distance": 30, "hp": 1500, "typeObtacles": "Normal",
       "collect2048": {"template": "IdleFighter", "level": 4, "type": "Teammate", "onBase": true}},
      {"template": "Base", "distance": 50, "hp": 12, "typeObtacles": "Goal"},
      {"template": "Base", "distance": 70, "hp": 12, "typeObtacles": "Enemy"}
    ],
    "goal": {"template": "Goal", "distance": 90},
    "finish": {"template": "FinishArea", "slots": 12}
  })", "bases.json");
  ASSERT_TRUE(file.Ok()) << file.problems.front().ToString();
  const auto built = Kelvana::LevelBuilder::Build(file);
  Frames(1);
  const auto pieces = built.In("/pieces");
  // Three authored bases give four entries. The bases are read at 0, 2 and 3; the extra entry
  // follows the first base, the only one with a collect2048 block.
  ASSERT_EQ(pieces.size(), 4u);
  auto* normal = pieces[0]->object->GetComponentInChildren<BaseController>(true);
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(normal->gameObject()->CompareTag("Base"));
  EXPECT_EQ(normal->hp, 1500) << "set from the level by the base's settings";
  // Compared through the same Convert call rather than a literal, so a change in number formatting
  // does not break this test.
  EXPECT_EQ(normal->textMesh->text, Kelvana::Utility::Convert(1500));
  ASSERT_TRUE(normal->collect2048);
  Collect2048* fighter = normal->collect2048.Get();
  EXPECT_FALSE(fighter->transform()->IsChildOf(normal->transform())) << "it must outlive the base";
  // The fighter's own box stays off while it is still up on the base.
  EXPECT_FALSE(fighter->gameObject()->GetComponent<BoxCollider>()->enabled);
  // It stands on the block's top, and its drop to local -0.5 lands it on the deck.
  const Vector3 deck = pieces[0]->object->transform()->Position();
  // With the deck at y = 2, the fighter stands at about 3.2 and its parent at about 2.5, so a
  // local height of -0.5 under that parent comes to 2, the deck again.
  EXPECT_NEAR(fighter->transform()->Position().y - deck.y, 1.2f, 0.05f);
  EXPECT_NEAR(fighter->transform()->Parent()->Position().y - 0.5f, deck.y, 0.05f);

  auto* goal = pieces[2]->object->GetComponentInChildren<BaseController>(true);
  ASSERT_TRUE(goal && goal->money);
  EXPECT_TRUE(goal->money->CompareTag("Money"));
  // Same rule as for the fighter above: a child of the base would be hidden or destroyed along
  // with it.
  EXPECT_FALSE(goal->money->transform()->IsChildOf(goal->transform()));
  auto* enemy = pieces[3]->object->GetComponentInChildren<BaseController>(true);
  ASSERT_NE(enemy, nullptr);
  EXPECT_FALSE(enemy->money || enemy->collect2048);
  // Shut down here, while the parsed file and the build result are still in scope, instead of
  // leaving the world to the fixture's teardown.
  world.Shutdown();
}

TEST_F(PieceTemplatesTest, BoxesAndObstaclesCarryTriggerVolumesOnTheirReceivers) {
  GameObject* box = Templates::Instantiate("MoneyBox", {{"hp", 30}});
  EXPECT_TRUE(box->CompareTag("MoneyBox"));
  auto* money = box->GetComponent<MoneyBox>();
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->hp, 30);
  ASSERT_TRUE(money->eff);
  // The effect is wired from the start but inactive until something switches it on.
  EXPECT_FALSE(money->eff->ActiveSelf());
  GameObject* obstacle = Templates::Instantiate("Obstacle");
  EXPECT_NE(obstacle->GetComponent<ObtacleRotate>(), nullptr);
  EXPECT_NE(obstacle->GetComponentInChildren<AutoRound>(), nullptr);
  EXPECT_NE(Templates::Instantiate("Wall")->GetComponent<ObtacleRotate>(), nullptr) << "walls stop shots too";
  for (GameObject* go : {box, obstacle})
    for (Collider* c : go->GetComponentsInChildren<Collider>(true)) {
      EXPECT_TRUE(c->isTrigger);
      // A collider on a child would fail here even if it were a trigger, because the components
      // that react sit on the root.
      EXPECT_EQ(c->gameObject(), go) << "the volume is on the receiver";
    }
}

TEST_F(PieceTemplatesTest, IdleFightersCarryTheWeaponOfTheirType) {
  const struct {
    const char* type;
    const char* shown;
  } cases[] = {{"Player", nullptr}, {"Teammate", "Sword"}, {"EnemyShoot", "Gun2"}, {"EnemyMelee", "Sword"}};
  // Earlier seats stay in the world while later ones are built, so each type must get its look
  // independently of the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    GameObject* seat = Templates::Instantiate("IdleFighter", {{"type", c.type}, {"level", 8}});
    auto* fighter = seat->GetComponentInChildren<Collect2048>(true);
    ASSERT_NE(fighter, nullptr);
    EXPECT_TRUE(fighter->gameObject()->CompareTag("Collect2048"));
    ASSERT_TRUE(fighter->char2048);
    EXPECT_FALSE(fighter->char2048->Enabled());
    EXPECT_FALSE(fighter->char2048->canMerge);
    Frames(1);
    for (const auto* w : {&fighter->Gun1, &fighter->Gun2, &fighter->Gun3, &fighter->Sword}) {
      ASSERT_TRUE(*w);
      // For EnemyShoot only Gun2 may be active, and Gun1, Gun3 and Sword must be off. Player has a
      // null name, which the && tests first, so no string is compared with null and all four must
      // be off.
      EXPECT_EQ((*w)->ActiveSelf(), c.shown && (*w)->Name() == c.shown) << (*w)->Name();
    }
    EXPECT_TRUE(fighter->textGO1->ActiveSelf());
    EXPECT_FALSE(fighter->textGO2->ActiveSelf());
    EXPECT_TRUE(fighter->skinTheme1->ActiveSelf()) << "the first character theme outside a level";
    EXPECT_FALSE(fighter->skinTheme2->ActiveSelf());
    EXPECT_EQ(fighter->charactorAnim->GetCurrentStateName(), "IdleCollect");
  }
}

TEST_F(PieceTemplatesTest, AJumpingMemberHasNoBoxWhileInTheAir) {
  GameObject* member = Templates::Instantiate("Fighter");
  auto* box = member->GetComponent<BoxCollider>();
  Frames(1);
  member->GetComponent<Char2048>()->charactorAnim->SetTrigger("Jump");
  // Latched over every frame, since the box is off only for part of the jump and a single check at
  // the end would miss it. The 60 frames give the jump one second to finish and switch the box
  // back on.
  bool wentOff = false;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    wentOff = wentOff || !box->enabled;
  }
  EXPECT_TRUE(wentOff);
  EXPECT_TRUE(box->enabled) << "landed";
}

TEST_F(PieceTemplatesTest, MovingPiecesStartAtRestAndCostAMemberByTag) {
  GameObject* door = Templates::Instantiate("FoldingDoor");
  auto* gap = door->GetComponent<CuaGapController>();
  ASSERT_TRUE(gap && gap->cuagap);
  // The tag is read from the object that holds the collider, not from the door's root.
  EXPECT_TRUE(gap->cuagap->gameObject()->GetComponentInChildren<Collider>()->gameObject()->CompareTag("Base"));
  GameObject* spikes = Templates::Instantiate("Spikes");
  ASSERT_NE(spikes->GetComponent<SpikeAnimEvent>(), nullptr);
  Frames(2);
  EXPECT_FALSE(spikes->GetComponent<Animator>()->Enabled());
  // Resting blades lie wholly below the deck, out of a member's reach.
  for (Collider* c : spikes->GetComponentsInChildren<Collider>()) {
    // Other colliders of the piece are skipped; only those tagged Base are held to the height
    // limit.
    if (c->gameObject()->CompareTag("Base")) {
      // The spikes are instantiated without a position, so heights are measured against a deck at
      // y = 0. A blade top at -0.05 passes, while one at -0.01 is too close to the surface.
      EXPECT_LT(c->bounds().max.y, -0.02f);
    }
  }
}

TEST_F(PieceTemplatesTest, TheBreakEffectThrowsItsChunksAndClearsAway) {
  // Held by Ref because the object is destroyed during the test: the Ref then tests false, where a
  // raw pointer would dangle.
  Ref<GameObject> eff = Templates::Instantiate("BaseDebris");
  auto* chunks = eff->GetComponentInChildren<BreakBaseAnim>(true);
  ASSERT_NE(chunks, nullptr);
  Frames(5);
  EXPECT_TRUE(chunks->gameObject()->ActiveSelf()) << "thrown by the effect's own event";
  // Stops the test on an empty list, as front() on the next line needs at least one body.
  ASSERT_FALSE(chunks->rigidbodies.empty());
  EXPECT_FALSE(chunks->rigidbodies.front()->isKinematic);
  Frames(70);
  // After 75 frames, 1.25 s, the effect is switched off but still exists. Only the 200 further
  // frames, about 4.6 s in all, see it destroyed.
  EXPECT_FALSE(eff->ActiveSelf());
  Frames(200);
  EXPECT_FALSE(eff);
}

}  // namespace
