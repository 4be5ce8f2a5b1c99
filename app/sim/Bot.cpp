#include "app/sim/Bot.h"

#include "app/sim/ValueBot.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/sim/BoardPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/level/Gameplay.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/runner/TrackPieces.h"
#include "game/screens/HomeUI.h"
#include "game/screens/LoseUI.h"
#include "game/screens/WinUI.h"

namespace app::sim {

using engine::InputEvent;

void Finger::Press(float x, float y) {
  Settle();
  if (down_) Release();
  x_ = x, y_ = y, down_ = true;
  out_.Send({InputEvent::Type::MouseDown, {x, y}});
}

void Finger::MoveTo(float x, float y) {
  Settle();
  x_ = std::clamp(x, 0.0f, width_ - 1), y_ = std::clamp(y, 0.0f, height_ - 1);
  out_.Send({InputEvent::Type::MouseMove, {x_, y_}});
}

void Finger::Release() {
  tapPending_ = false;
  if (!down_) return;
  down_ = false;
  out_.Send({InputEvent::Type::MouseUp, {x_, y_}});
}

void Finger::Tap(float x, float y) {
  Press(x, y);
  tapPending_ = true;
}

void Finger::Settle() {
  if (tapPending_) Release();
}

bool ButtonCentre(const engine::Button* button, engine::Vector2& centre) {
  if (!button || !button->gameObject()->ActiveInHierarchy() || !button->interactable) return false;
  const auto* graphic = button->gameObject()->GetComponent<engine::Graphic>();
  engine::Vector2 corners[4];
  if (!graphic || !graphic->ScreenCorners(corners)) return false;
  centre = (corners[0] + corners[2]) * 0.5f;
  return true;
}

namespace {

Kelvana::Gameplay* CurrentGameplay() { return Kelvana::Gameplay::Instance(); }

// Everything but the steering: starting the run with a drag, the start-fight button at the finish
// and the plain way out of the win and lose screens. Taps are spaced so a screen's animation
// can finish between them.
class PlayingBot : public Bot {
 public:
  void Drive(Finger& finger) override {
    finger.Settle();
    Kelvana::Gameplay* g = CurrentGameplay();
    if (g != attempt_.Get()) {
      // A new attempt (after the win or lose screen): nothing seen on the last one holds.
      attempt_ = g;
      board_ = BoardPlayer{};
      NewAttempt();
    }
    const auto state = g && g->Level() ? g->CurrentState() : Kelvana::Gameplay::State::Goal;
    if (g && g->Level() && state == Kelvana::Gameplay::State::Init) return StartRun(finger);
    if (g && g->Level() && state == Kelvana::Gameplay::State::Play) return SteerOrRest(finger, *g);
    if (g && g->Level() && state == Kelvana::Gameplay::State::Goal && board_.Drive(finger, *g)) return;
    ReleaseIfDown(finger);
    // Screens are looked for now and then: finding them searches the whole scene.
    if (++sinceTap_ < kTapGap) return;
    sinceTap_ = 0;
    TapScreens(finger);
  }

 protected:
  static constexpr int kTapGap = 20;
  // Half-way up the screen the steering panel is clear of the home screen's buttons.
  static constexpr float kPanelY = 0.5f;
  /// The finger's horizontal move this frame, in pixels, while the run is on.
  virtual float Steer(Finger& finger, Kelvana::Gameplay& gameplay) = 0;
  /// A new gameplay scene has opened: what the bot remembers of the track is stale.
  virtual void NewAttempt() {}

 private:
  engine::Ref<Kelvana::Gameplay> attempt_;
  BoardPlayer board_;
  int sinceTap_ = kTapGap;
  int startStep_ = 0;

  static void ReleaseIfDown(Finger& finger) {
    if (finger.Down()) finger.Release();
  }

  // A straight-up drag from the lower middle: it starts the run without steering.
  void StartRun(Finger& finger) {
    if (!finger.Down()) {
      finger.Press(finger.Width() * 0.5f, finger.Height() * kPanelY);
      startStep_ = 0;
    } else if (++startStep_ > 20) {
      finger.Release();  // the drag did not start the run (a screen was still in the way): again
    } else {
      finger.MoveTo(finger.X(), finger.Y() + 8.0f * static_cast<float>(startStep_));
    }
  }

  void SteerOrRest(Finger& finger, Kelvana::Gameplay& g) {
    if (!finger.Down()) finger.Press(finger.Width() * 0.5f, finger.Height() * kPanelY);
    const float dx = Steer(finger, g);
    // A finger at the screen's edge lifts and comes down again in the middle.
    const float x = finger.X() + dx;
    if (x < 1 || x > finger.Width() - 2) {
      finger.Release();
      return;
    }
    finger.MoveTo(x, finger.Y());
  }

  bool TapScreens(Finger& finger) {
    auto& run = engine::Runtime::Current();
    engine::Vector2 at;
    const engine::Button* button = nullptr;
    if (auto* win = run.FindObjectOfType<Kelvana::WinUI>()) {
      // The gift chest covers the screen until it is collected.
      engine::GameObject* gift = win->gift.Get();
      button = gift && gift->ActiveInHierarchy() ? gift->GetComponentInChildren<engine::Button>() : win->noThanksButton.Get();
    }
    if (!button)
      if (auto* lose = run.FindObjectOfType<Kelvana::LoseUI>()) button = lose->retryButton.Get();
    Kelvana::Gameplay* g = CurrentGameplay();
    if (!button && g && g->CurrentState() == Kelvana::Gameplay::State::Goal)
      if (auto* home = Kelvana::HomeUI::Instance()) button = home->startFight.Get();
    if (!ButtonCentre(button, at)) return false;
    finger.Tap(at.x, at.y);
    return true;
  }
};

// Holds the squad where it stands.
class NoBot : public PlayingBot {
  float Steer(Finger&, Kelvana::Gameplay&) override { return 0; }
};

// Wanders: a new random drift across the track every second, up to about 3.6 units a second.
class RandomBot : public PlayingBot {
 public:
  explicit RandomBot(uint32_t seed) : random_(seed) {}

 private:
  std::mt19937 random_;
  int frames_ = 0;
  float dx_ = 0;
  float Steer(Finger&, Kelvana::Gameplay&) override {
    if (frames_++ % 60 == 0) dx_ = std::uniform_real_distribution<float>(-3.0f, 3.0f)(random_);
    return dx_;
  }
};

// Looks a short way down the track and moves the squad's row to the place across it that misses
// the bases and walls and catches the good gates, the idle fighters and the money.
class SteerBot : public PlayingBot {
  static constexpr float kLookAhead = 22.0f;
  // Members keep this far inside the fall-off edge; beyond kSafeEdge a member would fall if the
  // row opened by one place for a fighter joining on the outside, which costs less than a wall.
  static constexpr float kEdge = 5.4f;
  static constexpr float kSafeEdge = 4.6f;
  static constexpr float kEdgeRisk = -60.0f;
  static constexpr float kHalfWidth = 0.55f;  // half a member's width, with a little room

  void NewAttempt() override {
    pieces_.clear();
    passed_ = 0;
  }

  float Steer(Finger&, Kelvana::Gameplay& g) override {
    PlayerController* runner = g.playerController.Get();
    ChildController* squad = runner ? runner->childController.Get() : nullptr;
    if (!runner || !squad) return 0;
    if (pieces_.empty()) Collect(runner->splineFollower.Get() ? runner->splineFollower->Spline() : nullptr);
    members_.clear();
    float lo = 1e9f, hi = -1e9f;
    for (const auto& m : squad->listChar2048s)
      if (m && m->gameObject()->ActiveInHierarchy()) {
        const float x = m->transform()->LocalPosition().x;
        members_.push_back(x);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
    if (members_.empty()) return 0;
    reachLeft_.resize(members_.size()), reachRight_.resize(members_.size());
    const float current = squad->transform()->LocalPosition().x;
    const float z = runner->transform()->Position().z;
    Look(z);
    // Members fall by their world x, and the track's own swing carries the row with it.
    trackX_ = runner->transform()->Position().x;
    const float best = BestRowOffset(current, -kEdge - trackX_ - lo, kEdge - trackX_ - hi, [this](float s) { return Score(s); });
    return DragTowards(g, current, best);
  }

  struct Piece {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Collider> collider;
    float value;  // what touching it is worth; bases and walls are strongly negative
    float trackX;  // the track's centre x where the piece stands: the squad's row is offset from it
  };
  // What lies ahead this frame: a piece's extent across the track and its weight by distance.
  struct Ahead {
    float left, right, value;
  };
  std::vector<Piece> pieces_;  // in creation order, which is the order along the track
  std::vector<Ahead> ahead_;   // reused each frame
  std::vector<float> members_;  // the members' places in the row, reused each frame
  std::vector<float> reachLeft_, reachRight_;  // per member, for the offset being scored
  size_t passed_ = 0;          // pieces_[0, passed_) lie behind the squad for good
  float trackX_ = 0;           // the runner's world x: where the track's centre is now

  static float GateValue(TypeGate t) {
    switch (t) {
      case TypeGate::LvDiv2: case TypeGate::FireRateDown: case TypeGate::DownYear: case TypeGate::DownMonth: return -30;
      default: return 25;
    }
  }

  // The pieces are gathered once: the track does not grow new ones.
  void Collect(const engine::SplineComputer* track) {
    for (const auto& go : engine::Runtime::Current().Objects()) {
      float value = 0;
      if (go->CompareTag("Base")) value = -1000;
      else if (go->CompareTag("MoneyBox")) value = -20;
      else if (go->CompareTag("Collect2048")) value = 15;
      else if (go->CompareTag("Money")) value = 3;
      else if (go->CompareTag("Gate"))
        if (auto* gate = go->GetComponent<GateController>()) value = GateValue(gate->typeGate);
      if (value == 0) continue;
      auto* collider = go->GetComponentInChildren<engine::Collider>(true);
      const float trackX = track ? track->EvaluatePosition(track->Project(go->transform()->Position())).x : 0.0f;
      if (collider) pieces_.push_back({go.get(), collider, value, trackX});
    }
    ahead_.reserve(pieces_.size());
    members_.reserve(64), reachLeft_.reserve(64), reachRight_.reserve(64);
    if (pieces_.empty()) pieces_.push_back({});  // nothing to look at; do not search again
  }

  // Gathers the pieces within sight; those far behind are skipped from then on.
  void Look(float z) {
    ahead_.clear();
    for (size_t i = passed_; i < pieces_.size(); ++i) {
      const Piece& p = pieces_[i];
      const engine::GameObject* go = p.object.Get();
      const engine::Collider* c = p.collider.Get();
      if (!go || !c || !go->ActiveInHierarchy() || !c->enabled) continue;
      const engine::Bounds b = c->bounds();
      if (b.max.z < z - 5.0f && i == passed_) ++passed_;
      const float dz = b.min.z - z;
      if (b.max.z < z - 0.5f || dz > kLookAhead) continue;
      ahead_.push_back({b.min.x - p.trackX, b.max.x - p.trackX, p.value / (1.0f + std::max(dz, 0.0f) * 0.15f)});
    }
  }

  // The row at offset `s`: every member a wall would take counts against it, a good piece counts
  // once however many members touch it.
  float Score(float s) {
    float score = 0;
    const size_t n = members_.size();
    for (size_t m = 0; m < n; ++m) {
      const float x = members_[m];
      if (std::abs(trackX_ + s + x) > kSafeEdge) score += kEdgeRisk;
      // Each member's reach across the track at this offset, worked out once for every piece.
      reachLeft_[m] = s + x - kHalfWidth;
      reachRight_[m] = s + x + kHalfWidth;
    }
    for (const Ahead& a : ahead_) {
      int touching = 0;
      for (size_t m = 0; m < n; ++m) touching += (a.right >= reachLeft_[m]) & (a.left <= reachRight_[m]);
      if (touching) score += a.value < 0 ? a.value * static_cast<float>(touching) : a.value;
    }
    return score;
  }
};

class SteeredBot : public PlayingBot {
 public:
  explicit SteeredBot(std::unique_ptr<Steering> steering) : steering_(std::move(steering)) {}

 private:
  std::unique_ptr<Steering> steering_;
  float Steer(Finger& finger, Kelvana::Gameplay& g) override { return steering_->Steer(finger, g); }
};

}  // namespace

float DragTowards(const Kelvana::Gameplay& g, float current, float target) {
  constexpr float kMaxMove = 0.25f;  // world units per frame
  const float move = std::clamp(target - current, -kMaxMove, kMaxMove);
  const float perPixel = PlayerController::xSpeed() * engine::Time::SmoothDeltaTime();
  if (perPixel <= 0) return 0;
  // The Theme4 runner steers mirrored while it runs; on a speed arrow it steers the plain way.
  const PlayerController* runner = g.playerController.Get();
  const bool mirrored = g.typeTheme() == TypeTheme::Theme4 && runner && runner->CurrentState() == PlayerController::PlayerState::Run;
  const float sign = mirrored ? -1.0f : 1.0f;
  return sign * move / perPixel;
}

std::unique_ptr<Bot> MakePlayingBot(std::unique_ptr<Steering> steering) { return std::make_unique<SteeredBot>(std::move(steering)); }

const std::vector<std::string>& BotNames() {
  static const std::vector<std::string> names{"steer", "none", "random", "value"};
  return names;
}

std::unique_ptr<Bot> MakeBot(const std::string& name, uint32_t seed) {
  if (name == "steer") return std::make_unique<SteerBot>();
  if (name == "none") return std::make_unique<NoBot>();
  if (name == "random") return std::make_unique<RandomBot>(seed);
  if (name == "value") return MakePlayingBot(MakeValueSteering());
  throw std::invalid_argument("no bot named '" + name + "' (steer, none, random or value)");
}

}  // namespace app::sim
