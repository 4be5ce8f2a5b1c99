// The simulator's board player on a small board, through the pointer routing and the home
// screen's real buttons: it spends the run's money on units, merges every equal pair of a kind
// by dragging one onto the other, leaves unequal units alone and then starts the fight.

#include <algorithm>

#include "app/sim/BoardPlayer.h"
#include "app/sim/Bot.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

class QueueFinger : public app::sim::FingerOutput {
 public:
  explicit QueueFinger(engine::Input& input) : input_(input) {}
  void Send(const engine::InputEvent& event) override { input_.Queue(event); }

 private:
  engine::Input& input_;
};

class SimBoardPlayerTest : public BoardFixture {
 protected:
  // The fixture's home screen with a canvas, and faces on its buttons so they can be tapped.
  static void BuildPressableHome() {
    BuildHome();
    auto* home = engine::Runtime::Current().FindObjectOfType<Kelvana::HomeUI>();
    engine::GameObject* root = home->gameObject();
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::Canvas>()->referenceResolution = {1080, 1920};
    float y = -800;
    for (auto* b : {&home->BuyShot, &home->BuyShotAds, &home->BuyMelee, &home->BuyMeleeAds, &home->startFight}) {
      (*b)->gameObject()->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {300, 120}, {0, y});
      (*b)->gameObject()->AddComponent<engine::Image>()->raycastTarget = true;
      y += 160;
    }
  }
  shelltest::ScopedSceneAsset pressableHome{"HomeUI", [] { BuildPressableHome(); }};

  /// The board player at the finger until it starts the fight (or `frames` run out).
  void PlayBoard(int frames) {
    QueueFinger out(world->GetInput());
    app::sim::Finger finger(out, 1080, 1920);
    app::sim::BoardPlayer player;
    for (int frame = 0; frame < frames && !runner()->charIsAttack; ++frame) {
      finger.Settle();
      player.Drive(finger, *gameplay());
      Frames(1);
    }
  }

  template <class U>
  static std::vector<int> Levels(const std::vector<engine::Ref<U>>& list) {
    std::vector<int> out;
    for (const auto& u : list)
      if (u && u->gameObject()->ActiveInHierarchy()) out.push_back(u->currentLevel);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(SimBoardPlayerTest, BuysWhileTheMoneyLastsMergesEqualPairsAndStartsTheFight) {
  WriteSave({}, 0);
  OpenBoard();
  Kelvana::Gameplay::SetCoinsEarned(200);  // one shooter and one melee unit at 100 each
  ReachGoal();                             // the level-2 member stands on slot 0
  PutShooter(4, 8);
  PutShooter(5, 8);
  ASSERT_TRUE(MergeChild::canDrag());

  PlayBoard(900);

  EXPECT_EQ(Kelvana::Gameplay::CoinsLost(), 200) << "both units bought with the run's money, no video";
  EXPECT_EQ(Levels(Board()->listCharFinish), (std::vector<int>{4, 16})) << "the bought 2 joined the member, the 8s merged";
  EXPECT_EQ(Levels(Board()->listTeammateFinish), (std::vector<int>{3}));
  EXPECT_TRUE(runner()->charIsAttack) << "the fight was started with the start-fight button";
}

TEST_F(SimBoardPlayerTest, UnequalUnitsAreLeftWhereTheyStand) {
  WriteSave({}, 0);
  OpenBoard();
  ReachGoal();
  PutShooter(4, 4);
  PutMelee(5, 2);  // a melee unit never pairs with a shooter of its level
  const engine::Vector3 melee = Board()->listTeammateFinish[0]->transform()->Position();

  PlayBoard(300);
  EXPECT_EQ(Levels(Board()->listCharFinish), (std::vector<int>{2, 4}));
  EXPECT_EQ(Board()->listTeammateFinish[0]->transform()->Position(), melee);
  EXPECT_TRUE(runner()->charIsAttack);
  EXPECT_EQ(Kelvana::Gameplay::CoinsLost(), 0);
}

}  // namespace
}  // namespace boardtest
