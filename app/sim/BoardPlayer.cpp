#include "app/sim/BoardPlayer.h"

#include "app/sim/Bot.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/screens/HomeUI.h"

namespace app::sim {
namespace {

MergeChild* Board(Kelvana::Gameplay& g) {
  FinishController* fc = g.finishController.Get();
  return fc ? fc->gameObject()->GetComponent<MergeChild>() : nullptr;
}

bool Standing(const BoardUnit* u) { return u && u->gameObject()->ActiveInHierarchy(); }

// Where a point of the world is on screen; false behind the camera.
bool OnScreen(const engine::Vector3& world, engine::Vector2& at) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  const engine::Vector3 p = cam->WorldToScreenPoint(world);
  at = {p.x, p.y};
  return p.z > 0;
}

}  // namespace

bool BoardPlayer::Drive(Finger& finger, Kelvana::Gameplay& g) {
  if (dragStep_ > 0) return DragOn(finger);
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  MergeChild* board = Board(g);
  Kelvana::HomeUI* home = Kelvana::HomeUI::Instance();
  if (!board || !home || fightStarted_) return false;
  if (!MergeChild::canDrag()) return true;  // the squad is still walking onto the board
  if (FindPair(board->listCharFinish) || FindPair(board->listTeammateFinish)) return StartDrag(finger);
  if (Buy(finger, *home)) return true;
  engine::Vector2 at;
  if (!ButtonCentre(home->startFight.Get(), at)) return false;
  finger.Tap(at.x, at.y);
  fightStarted_ = true;
  return true;
}

bool BoardPlayer::Tried(const BoardUnit* a, const BoardUnit* b) const {
  for (const auto& t : tried_)
    if ((t.first.Get() == a && t.second.Get() == b) || (t.first.Get() == b && t.second.Get() == a)) return true;
  return false;
}

template <class U>
bool BoardPlayer::FindPair(const std::vector<engine::Ref<U>>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j) {
      U* a = list[i].Get();
      U* b = list[j].Get();
      if (!Standing(a) || !Standing(b) || a->currentLevel != b->currentLevel || Tried(a, b)) continue;
      held_ = static_cast<BoardUnit*>(b), onto_ = static_cast<BoardUnit*>(a);
      return true;
    }
  return false;
}

bool BoardPlayer::StartDrag(Finger& finger) {
  tried_.emplace_back(held_, onto_);
  // The body's middle takes the press; a held unit is lifted to height 1, so it is let go over
  // its partner at that height.
  if (!OnScreen(held_->transform()->Position() + engine::Vector3{0, 0.6f, 0}, from_) ||
      !OnScreen(onto_->transform()->Position() + engine::Vector3{0, 1, 0}, to_)) {
    wait_ = kSettle;
    return true;
  }
  // A unit under a button (a full board's far row lies under the corner buttons) cannot be picked
  // up: the press would go to the button, as a player's would.
  engine::GameObject* top = engine::EventSystem::Current().RaycastTop(from_);
  if (!top || !top->transform()->IsChildOf(held_->transform())) {
    wait_ = kSettle;
    return true;
  }
  finger.Press(from_.x, from_.y);
  dragStep_ = 1;
  return true;
}

bool BoardPlayer::DragOn(Finger& finger) {
  if (dragStep_ <= kDragSteps) {
    const float t = static_cast<float>(dragStep_) / kDragSteps;
    finger.MoveTo(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t);
    ++dragStep_;
    return true;
  }
  finger.Release();
  dragStep_ = 0;
  wait_ = kSettle;
  return true;
}

// The cheaper of the two units the run's money covers, shooters on a tie.
bool BoardPlayer::Buy(Finger& finger, const Kelvana::HomeUI& home) {
  engine::Vector2 shot, melee;
  const bool canShot = home.amountMoney >= home.BuyShotInt && ButtonCentre(home.BuyShot.Get(), shot);
  const bool canMelee = home.amountMoney >= home.BuyMeleeInt && ButtonCentre(home.BuyMelee.Get(), melee);
  if (!canShot && !canMelee) return false;
  const engine::Vector2 at = canShot && (!canMelee || home.BuyShotInt <= home.BuyMeleeInt) ? shot : melee;
  finger.Tap(at.x, at.y);
  wait_ = kSettle;
  return true;
}

}  // namespace app::sim
