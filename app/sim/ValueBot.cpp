#include "app/sim/ValueBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "game/level/Gameplay.h"
#include "game/runner/BaseController.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/runner/GateController.h"

namespace app::sim {

namespace {

// What a piece is to the squad.
enum class Kind { Wall, Base, MoneyBox, Idle, Money, Gate, SlowDown };

bool LevelUp(TypeGate t) { return t == TypeGate::Lvx2 || t == TypeGate::UpYear || t == TypeGate::UpMonth; }
bool Halving(TypeGate t) { return t == TypeGate::LvDiv2 || t == TypeGate::DownYear || t == TypeGate::DownMonth; }

class ValueSteering : public Steering {
 public:
  float Steer(Finger&, Kelvana::Gameplay& g) override {
    PlayerController* runner = g.playerController.Get();
    ChildController* squad = runner ? runner->childController.Get() : nullptr;
    engine::SplineFollower* follower = runner ? runner->splineFollower.Get() : nullptr;
    engine::SplineComputer* track = follower ? follower->Spline() : nullptr;
    if (!runner || !squad || !track) return 0;
    if (pieces_.empty()) Collect(*track);
    ReadSquad(*squad);
    if (members_.empty()) return 0;
    fast_ = runner->TrackSpeed() == PlayerController::FastSpeed;
    Look(follower->Distance());

    const float current = squad->transform()->LocalPosition().x;
    current_ = current;
    const float lo = members_.front().x, hi = members_.back().x;
    // Members fall by their world x, and the track's own swing carries the row with it.
    trackX_ = runner->transform()->Position().x;
    const float best = BestRowOffset(current, -kEdge - trackX_ - lo, kEdge - trackX_ - hi, [this](float s) { return Score(s); });
    return DragTowards(g, current, best);
  }

 private:
  static constexpr float kLookAhead = 30.0f;  // about a bullet's reach
  // Closer than this an unbroken base is no longer a target but something to get out of the way of.
  static constexpr float kDodge = 7.0f;
  static constexpr float kEdge = 5.4f;
  static constexpr float kSafeEdge = 4.6f;  // beyond it a member falls if the row opens for a join
  static constexpr float kHalfWidth = 0.55f;
  // What the row keeps from walls and bases beyond half a member's width: the track turns the
  // squad a little, so its places across the track are not exact.
  static constexpr float kClearance = 0.2f;
  // Closer than this the row cannot slide past a hazard before it arrives, so the way there counts
  // too, not only where the row ends up.
  static constexpr float kSweep = 3.0f;
  static constexpr float kDeath = -1000.0f;

  struct Piece {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Collider> collider;
    Kind kind;
    double distance;  // along the track
    float trackX;     // the track's centre x where the piece stands
  };
  struct Member {
    float x;
    int level;
    bool isX2;
  };
  // A piece within sight this frame: its extent across the track (from the centre line) and how
  // much its distance weighs.
  struct Ahead {
    const Piece* piece;
    float left, right, dz, weight;
  };
  std::vector<Piece> pieces_;  // in creation order
  std::vector<Ahead> ahead_;
  std::vector<Member> members_;  // left to right
  mutable std::vector<int> row_;  // scratch: the row's levels after a gate
  bool fast_ = false;
  float current_ = 0;  // the row's offset now
  float trackX_ = 0;   // the runner's world x: where the track's centre is now
  bool multiShot_ = false, spreadShot_ = false;  // the squad has the pattern already

  static Kind KindOf(const engine::GameObject& go, bool& piece) {
    piece = true;
    if (go.CompareTag("Gate")) return Kind::Gate;
    if (go.CompareTag("Collect2048")) return Kind::Idle;
    if (go.CompareTag("MoneyBox")) return Kind::MoneyBox;
    if (go.CompareTag("Money")) return Kind::Money;
    if (go.CompareTag("ArrowSlow")) return Kind::SlowDown;
    if (go.CompareTag("Base")) {
      // A base is the object whose controller counts its hits; its root only holds it. Walls,
      // door leaves and spike blades take no hits: they are to be passed beside.
      if (go.GetComponent<BaseController>()) return Kind::Base;
      if (go.GetComponentInChildren<BaseController>(true)) piece = false;
      return Kind::Wall;
    }
    piece = false;
    return Kind::Wall;
  }

  // The track does not grow new pieces, so they are gathered once; a base's idle fighter is among
  // them from the start, with its volume off until the base breaks.
  void Collect(const engine::SplineComputer& track) {
    for (const auto& go : engine::Runtime::Current().Objects()) {
      bool piece = false;
      const Kind kind = KindOf(*go, piece);
      if (!piece) continue;
      auto* collider = go->GetComponentInChildren<engine::Collider>(true);
      // A seat and the fighter on it share the fighter's volume: one piece.
      if (!collider || std::any_of(pieces_.begin(), pieces_.end(), [collider](const Piece& p) { return p.collider.Get() == collider; }))
        continue;
      const engine::Vector3 at = go->transform()->Position();
      const double percent = track.Project(at);
      pieces_.push_back({go.get(), collider, kind, track.DistanceAtPercent(percent), track.EvaluatePosition(percent).x});
    }
    ahead_.reserve(pieces_.size());
    members_.reserve(64);
    row_.reserve(64);
    if (pieces_.empty()) pieces_.push_back({});  // nothing to look at; do not search again
  }

  void ReadSquad(const ChildController& squad) {
    members_.clear();
    multiShot_ = squad.multiShot, spreadShot_ = squad.spreadShot;
    for (const auto& m : squad.listChar2048s)
      if (m && m->gameObject()->ActiveInHierarchy()) members_.push_back({m->transform()->LocalPosition().x, m->currentLevel, m->isX2});
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) { return a.x < b.x; });
  }

  void Look(double at) {
    ahead_.clear();
    for (const Piece& p : pieces_) {
      const engine::GameObject* go = p.object.Get();
      const engine::Collider* c = p.collider.Get();
      if (!go || !c || !go->ActiveInHierarchy() || !c->enabled) continue;
      const float dz = static_cast<float>(p.distance - at);
      if (dz < -1.0f || dz > kLookAhead) continue;
      const engine::Bounds b = c->bounds();
      ahead_.push_back({&p, b.min.x - p.trackX, b.max.x - p.trackX, dz, 1.0f / (1.0f + 0.08f * std::max(dz, 0.0f))});
    }
  }

  float Score(float s) const {
    float score = 0;
    for (const Member& m : members_)
      if (std::abs(trackX_ + s + m.x) > kSafeEdge) score -= 60;
    for (const Ahead& a : ahead_) score += a.weight * Value(a, s);
    return score;
  }

  static bool Touches(const Ahead& a, float x) { return a.right >= x - kHalfWidth && a.left <= x + kHalfWidth; }

  // Members a hazard takes if the row moves from where it is now to `s` (with room to spare
  // there; on the way only what the members really touch).
  int Hit(const Ahead& a, float s) const {
    int n = 0;
    for (const Member& m : members_) {
      bool hit = a.right >= s + m.x - kHalfWidth - kClearance && a.left <= s + m.x + kHalfWidth + kClearance;
      if (a.dz < kSweep) hit = hit || (a.right >= std::min(s, current_) + m.x - kHalfWidth && a.left <= std::max(s, current_) + m.x + kHalfWidth);
      n += hit;
    }
    return n;
  }

  float Value(const Ahead& a, float s) const {
    int touching = 0;
    for (const Member& m : members_) touching += Touches(a, s + m.x);
    switch (a.piece->kind) {
      case Kind::Wall: return Avoid(a, kDeath * static_cast<float>(Hit(a, s)), touching);
      case Kind::Base:
        // Fast runners smash bases; otherwise line the guns up while it is far, and pass beside it.
        if (fast_) return 3.0f * (touching > 0);
        return a.dz > kDodge ? 8.0f * touching : kDeath * Hit(a, s);
      case Kind::MoneyBox:
        if (fast_) return kDeath * Hit(a, s);
        return a.dz > 1.0f ? 5.0f * touching : 0.0f;
      case Kind::Money: return 2.0f * (touching > 0);
      case Kind::Idle: return touching ? IdleValue(*a.piece) : 0.0f;
      case Kind::Gate: return fast_ ? 0.0f : GateValue(a, s);
      // A squad still fast at the goal runs past it.
      case Kind::SlowDown: return fast_ && touching ? 30.0f : 0.0f;
    }
    return 0;
  }

  float IdleValue(const Piece& p) const {
    const auto* idle = p.object->GetComponentInChildren<Char2048>(true);
    const int level = idle ? idle->currentLevel : 2;
    // It joins at one end of the row, and merges there when its level matches.
    const bool matches = level == members_.front().level || level == members_.back().level;
    return 20.0f + static_cast<float>(level) + (matches ? 10.0f : 0.0f);
  }

  // What running the row at `s` through the gate does: the levels gained, and among equal gains the
  // one that leaves equal neighbours (they merge into one bigger member); the pattern or fire rate
  // it brings. A merge keeps the squad's sum of levels, so it never outweighs a doubling.
  float GateValue(const Ahead& a, float s) const {
    const auto* gate = a.piece->object->GetComponent<GateController>();
    if (!gate) return 0;
    const TypeGate t = gate->typeGate;
    row_.clear();
    int touching = 0;
    float gained = 0;
    for (const Member& m : members_) {
      int level = m.level;
      if (Touches(a, s + m.x)) {
        ++touching;
        if (LevelUp(t) && !m.isX2) level *= 2;
        if (Halving(t) && !m.isX2 && level >= 3) level /= 2;
      }
      gained += static_cast<float>(level - m.level);
      row_.push_back(level);
    }
    if (!touching) return 0;
    if (LevelUp(t) || Halving(t)) {
      const int pairs = EqualNeighbours(row_) - EqualNeighbours(members_);
      if (!Halving(t)) return gained + 3.0f * static_cast<float>(std::max(pairs, 0));
      return Avoid(a, gained - 80.0f * static_cast<float>(touching), touching);
    }
    switch (t) {
      case TypeGate::MultiShot: return multiShot_ ? 2.0f : 35.0f;
      case TypeGate::SpreadShot: return spreadShot_ ? 2.0f : 35.0f;
      case TypeGate::FireRateUp: return 25.0f;
      case TypeGate::FireRateDown: return Avoid(a, -80.0f, touching);
      case TypeGate::AddChar: return 25.0f;
      default: return 0;
    }
  }

  // A bad piece far ahead is only a hint: there is time to slide past it once it is close, and
  // until then it must not keep the row from the good ones on the way.
  static float Avoid(const Ahead& a, float value, int touching) { return a.dz > kDodge ? -2.0f * static_cast<float>(touching) : value; }

  int EqualNeighbours(const std::vector<int>& row) const {
    int n = 0;
    for (size_t i = 1; i < row.size(); ++i) n += row[i] == row[i - 1];
    return n;
  }
  int EqualNeighbours(const std::vector<Member>& row) const {
    int n = 0;
    for (size_t i = 1; i < row.size(); ++i) n += row[i].level == row[i - 1].level;
    return n;
  }
};

}  // namespace

std::unique_ptr<Steering> MakeValueSteering() { return std::make_unique<ValueSteering>(); }

}  // namespace app::sim
