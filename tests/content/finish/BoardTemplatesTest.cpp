// The finish battle built from the real templates: the squad that reaches the goal stands on the
// board as board units, the level's enemies are fighters with their controller, and once the
// fight starts it ends in a win or a loss.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/EnemyController.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/Char2048.h"
#include "game/runner/PlayerController.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/WorldCanvas.h"
#include "game/runner/Weapon.h"
#include "game/finish/PlayerHealth.h"
#include "tests/content/support/GameplaySceneFixture.h"

namespace {

using namespace engine;

using BoardTemplatesTest = contenttest::GameplaySceneFixture;

// Searches the states the controller declares, not the one now playing, so it gives an answer
// before any trigger has fired. A null animator or one without a controller counts as lacking the
// state, which turns an unwired reference into a failed expectation instead of a crash.
bool HasState(const Animator* a, const char* state) {
  if (!a || !a->Controller()) return false;
  for (const auto& s : a->Controller()->States())
    if (s.name == state) return true;
  return false;
}

// Each pointer is tested before a field is read through it, so a missing collider or body gives
// false. The nav agent comes last and only has to exist.
bool HasVolumeAndBody(GameObject* go) {
  const Collider* c = go->GetComponent<Collider>();
  const Rigidbody* body = go->GetComponent<Rigidbody>();
  return c && c->isTrigger && body && body->isKinematic && go->GetComponent<NavMeshAgent>();
}

/// The fill the rules shorten lies on a camera-facing canvas under the root they show at the
/// fight, and lets presses through to the fighter.
bool HasWorldBar(const Image* fill, const GameObject* root) {
  // The root must still be switched off on a freshly built unit; a bar that is already on would
  // show before the fight does. Being a child of that root is what makes the fill appear and
  // vanish with it.
  return fill && root && fill->type == Image::Type::Filled && !fill->raycastTarget &&
         fill->transform()->IsChildOf(root->transform()) && root->GetComponent<WorldCanvas>() && !root->ActiveSelf();
}

TEST_F(BoardTemplatesTest, TheBoardTemplatesCarryWhatTheFightReads) {
  Frames(1);
  GameObject* shooterGo = Templates::Instantiate("BoardShooter", Json{{"level", 4}}, nullptr);
  EXPECT_TRUE(shooterGo->CompareTag("2048"));
  EXPECT_TRUE(HasVolumeAndBody(shooterGo));
  auto* shooter = shooterGo->GetComponent<CharFinish1>();
  // Stops the test here, since the lines below read through this pointer and going on with null
  // would crash the whole run.
  ASSERT_NE(shooter, nullptr);
  EXPECT_NE(shooter->firePos.Get(), nullptr);
  EXPECT_NE(shooter->textMesh.Get(), nullptr);
  EXPECT_NE(shooter->mergeEff.Get(), nullptr);
  EXPECT_TRUE(HasWorldBar(shooter->healthBar.Get(), shooter->activeHealthBar.Get()));
  EXPECT_NE(shooter->renderSkinTheme1.Get(), nullptr);
  EXPECT_NE(shooter->renderSkinTheme2.Get(), nullptr);
  EXPECT_FALSE(shooter->vfxDeath.empty());
  // Both theme animators need each state, because either skin can be the one on show. The name
  // streamed after the check tells which state is missing.
  for (const char* s : {"MergeIdle", "IdleFire", "Win"}) {
    EXPECT_TRUE(HasState(shooter->animTheme1.Get(), s)) << s;
    EXPECT_TRUE(HasState(shooter->animTheme2.Get(), s)) << s;
  }

  GameObject* meleeGo = Templates::Instantiate("BoardMelee", Json{{"level", 6}}, nullptr);
  EXPECT_TRUE(meleeGo->CompareTag("Teammate"));
  EXPECT_TRUE(HasVolumeAndBody(meleeGo));
  auto* melee = meleeGo->GetComponent<TeammateController>();
  ASSERT_NE(melee, nullptr);
  for (const char* s : {"MergeIdle", "Run", "TeammateAttack", "Win"}) EXPECT_TRUE(HasState(melee->teammateAnim.Get(), s)) << s;
  EXPECT_TRUE(HasWorldBar(melee->healthBar.Get(), melee->activeHealthBar.Get()));
  // Each character theme has its own weapon per melee step, harder-hitting at every step.
  for (const auto* set : {&melee->_weaponTheme1, &melee->_weaponTheme2}) {
    // Besides the count itself, equal sizes are what let the comparison after this loop use one
    // index for both lists.
    ASSERT_EQ(set->size(), static_cast<size_t>(TeammateController::kWeaponSteps));
    // Starts again at 0 for each theme, so the first weapon must do some damage and each later one
    // strictly more. Damages of 10, 20, 20 would fail at the third step. The two themes are not
    // measured against each other.
    float last = 0;
    for (const auto& w : *set) {
      ASSERT_TRUE(w);
      EXPECT_TRUE(w->CompareTag("TeammateWeapon"));
      ASSERT_NE(w->GetComponent<Weapon>(), nullptr);
      EXPECT_GT(w->GetComponent<Weapon>()->teammateDame, last);
      last = w->GetComponent<Weapon>()->teammateDame;
      EXPECT_NE(w->GetComponent<BoxCollider>(), nullptr);
    }
  }
  // Compares the objects, not their damage: the themes may hit equally hard at a step but must not
  // share one weapon.
  for (size_t i = 0; i < melee->_weaponTheme1.size(); ++i)
    EXPECT_NE(melee->_weaponTheme1[i].Get(), melee->_weaponTheme2[i].Get()) << "step " << i;

  GameObject* defenderGo = Templates::Instantiate("BoardDefender", Json{{"level", 4}}, nullptr);
  EXPECT_TRUE(HasVolumeAndBody(defenderGo));
  EXPECT_NE(defenderGo->GetComponent<PlayerHealth>(), nullptr);
  // The defender is a Char2048 like the enemies below and is told apart from them by its type, so
  // the type is checked along with the level.
  auto* guard = defenderGo->GetComponent<Char2048>();
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->type, Char2048::Type::Player);
  EXPECT_EQ(guard->currentLevel, 4);
  EXPECT_NE(guard->firePos.Get(), nullptr);
  EXPECT_TRUE(HasWorldBar(guard->healthBar.Get(), guard->activeHealthBar.Get()));
  for (const char* s : {"MergeIdle", "Run", "IdleFire"}) EXPECT_TRUE(HasState(guard->charactorAnim.Get(), s)) << s;

  for (const char* type : {"EnemyShoot", "EnemyMelee"}) {
    GameObject* enemyGo = Templates::Instantiate("BoardEnemy", Json{{"level", 8}, {"type", type}}, nullptr);
    EXPECT_TRUE(enemyGo->CompareTag("Enemy"));
    EXPECT_TRUE(HasVolumeAndBody(enemyGo));
    EXPECT_NE(enemyGo->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(enemyGo->GetComponent<EnemyController>(), nullptr);
    auto* fighter = enemyGo->GetComponent<Char2048>();
    ASSERT_NE(fighter, nullptr);
    // The type goes in as text and comes back from the enum, so this proves the template parsed
    // it. Wrapping it in std::string makes the comparison one of characters rather than of
    // addresses.
    EXPECT_EQ(ToString(fighter->type), std::string(type));
    EXPECT_EQ(fighter->currentLevel, 8);
    EXPECT_TRUE(HasWorldBar(fighter->healthBar.Get(), fighter->activeHealthBar.Get()));
    for (const char* s : {"MergeIdle", "Run", "IdleFire", "EnemyAttack"}) EXPECT_TRUE(HasState(fighter->charactorAnim.Get(), s)) << s;
    int weapons = 0;
    // The scan covers the whole world, which by the second pass also holds the enemy of the first.
    // The parent test keeps other units' weapons out of the count.
    for (const auto& go : world->Objects())
      if (go->CompareTag("EnemyWeapon") && go->transform()->IsChildOf(enemyGo->transform())) {
        ++weapons;
        EXPECT_GT(go->GetComponent<Weapon>()->enemyMeleeDame, 0.0f);
      }
    // A shooting enemy carries no melee weapon and a melee enemy exactly one, so a second weapon
    // fails as surely as a missing one.
    EXPECT_EQ(weapons, std::string(type) == "EnemyMelee" ? 1 : 0) << type;
  }
}

TEST_F(BoardTemplatesTest, EveryTriggerTheFightSetsPlaysItsOwnClip) {
  Frames(1);
  struct Case {
    const char* templateName;
    std::vector<const char*> triggers;
  };
  // MergeIdle ends each row, which checks it as a return from another state and not merely as the
  // state a unit may already be in.
  const std::vector<Case> cases{
      {"BoardShooter", {"IdleFire", "Win", "MergeIdle"}},
      {"BoardMelee", {"Run", "TeammateAttack", "Win", "MergeIdle"}},
      {"BoardEnemy", {"IdleFire", "EnemyAttack", "Run", "MergeIdle"}},
      {"BoardDefender", {"Run", "IdleFire", "MergeIdle"}},
  };
  for (const Case& c : cases) {
    // The empty object leaves out level and type, so the templates must also build from their own
    // defaults.
    GameObject* go = Templates::Instantiate(c.templateName, Json::object(), nullptr);
    Animator* anim = go->GetComponentInChildren<Animator>();
    ASSERT_NE(anim, nullptr) << c.templateName;
    Frames(1);
    for (const char* trigger : c.triggers) {
      anim->SetTrigger(trigger);
      // Gives the transition time to finish before the state is read. On these templates each
      // trigger shares its name with the state it leads to, so one string serves for both.
      Frames(15);
      EXPECT_TRUE(anim->IsInState(trigger)) << c.templateName << " after " << trigger << ": " << anim->GetCurrentStateName();
      const AnimatorGraph::State* state = nullptr;
      for (const auto& s : anim->Controller()->States())
        if (s.name == trigger) state = &s;
      ASSERT_NE(state, nullptr);
      // A state can be entered and still leave the figure frozen; a clip with no curves is that
      // case.
      EXPECT_FALSE(state->clip.curves.empty()) << c.templateName << " " << trigger << " moves nothing";
    }
  }
}

TEST_F(BoardTemplatesTest, TheSquadAtTheGoalFightsTheLevelsEnemiesToAnEnd) {
  Kelvana::Gameplay* gameplay = Open("Run_Arrows");
  ASSERT_NE(gameplay, nullptr);
  PlayerController* runner = gameplay->playerController.Get();
  gameplay->Play();
  // Ends as soon as the goal is reached, or after 2400 frames so that a stuck runner cannot hang
  // the test. The assertion after the loop tells the two endings apart.
  for (int i = 0; i < 60 * 40 && gameplay->CurrentState() != Kelvana::Gameplay::State::Goal; ++i) Frames(1);
  ASSERT_EQ(gameplay->CurrentState(), Kelvana::Gameplay::State::Goal);
  // Lets the squad pass from the track to the board before the board's lists are read.
  Frames(180);

  auto* board = gameplay->finishController->gameObject()->GetComponent<MergeChild>();
  ASSERT_NE(board, nullptr);
  // Only both lists being empty fails: a squad may arrive with shooters alone or with melee units
  // alone.
  ASSERT_FALSE(board->listCharFinish.empty() && board->listTeammateFinish.empty());
  for (const auto& u : board->listCharFinish) ASSERT_TRUE(u && u->gameObject()->CompareTag("2048"));
  Kelvana::Level* level = gameplay->Level();
  ASSERT_FALSE(level->listEnemy.empty());
  for (const auto& e : level->listEnemy) EXPECT_NE(e->gameObject()->GetComponent<EnemyController>(), nullptr);

  // Starts the fight directly, without a button press. The state and the flag are set together
  // before the first fight frame.
  runner->ChangeState(PlayerController::PlayerState::Attack);
  runner->charIsAttack = true;
  ASSERT_FALSE(NavMeshSurface::Active().empty()) << "the finish declares its walkable ground";
  // Both counters gather over the whole fight, so one bad frame is enough to fail, yet it is
  // reported once and not on every frame.
  int offGround = 0, barsShown = 0;
  for (int i = 0; i < 60 * 120 && !runner->isWin && !runner->isLose; ++i) {
    Frames(1);
    // Every fighter walks on the deck, and a shown bar reads its fighter's health.
    for (const auto& e : level->listEnemy)
      if (e && e->gameObject()->ActiveInHierarchy() && !NavMesh::IsWalkable(e->transform()->Position())) ++offGround;
    // Units can go while the fight runs, so each handle is tested again every frame before it is
    // used.
    for (const auto& u : board->listCharFinish) {
      if (!u || !u->activeHealthBar || !u->activeHealthBar->ActiveInHierarchy()) continue;
      ++barsShown;
      // The bar shows health as a share of the starting value: 30 left of 120 must give a fill of
      // 0.25.
      EXPECT_NEAR(u->healthBar->fillAmount, u->currentHealth / u->startHealth, 1e-5f);
    }
  }
  // The loop also ends after 7200 frames, so this is what fails when neither side wins.
  EXPECT_TRUE(runner->isWin || runner->isLose);
  EXPECT_EQ(offGround, 0);
  // With no bar ever shown, the fill comparison above would have passed without running once.
  EXPECT_GT(barsShown, 0);
}

}  // namespace
