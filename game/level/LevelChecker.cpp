#include "game/level/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Kelvana {

namespace {

using engine::Collider;
using engine::GameObject;

// The fall-off test of the run is on world x at this distance.
constexpr float kFallOffX = 6.1f;
// How far a curve may stray sideways from x = 0.
constexpr float kTrackDrift = 1.0f;
// Colliders whose separation is at most this touch.
constexpr float kContactOffset = 0.01f;
// Half the width of a unit standing on a slot (units are one unit wide).
constexpr float kUnitHalfWidth = 0.5f;
// Tags of what stops bullets.
const char* const kReceiverTags[] = {"Base", "MoneyBox", "Obstacle", "Enemy", "Receiver"};

std::string Fmt(float v) {
  std::ostringstream s;
  s.precision(3);
  s << v;
  return s.str();
}

std::vector<Collider*> CollidersOf(const GameObject* go) { return go->GetComponentsInChildren<Collider>(true); }

bool IsReceiver(const GameObject* go) {
  for (const char* tag : kReceiverTags)
    if (go->CompareTag(tag)) return true;
  return false;
}

class Checking {
 public:
  Checking(const LevelFile& level, const BuiltLevel& built, const LevelCheckSettings& s) : level_(level), built_(built), s_(s) {}

  std::vector<LevelProblem> Run() {
    Track();
    Finish();
    Squad();
    Pieces();
    Bullets();
    return std::move(problems_);
  }

 private:
  void Problem(const std::string& place, const std::string& what) { problems_.push_back({level_.file, place, what}); }

  void Track() {
    if (level_.trackClosed) Problem("/track/closed", "a closed track comes back in -z; the track must advance in +z");
    std::vector<engine::Vector3> pts;
    for (const auto& p : level_.trackPoints) pts.push_back(p.position);
    for (size_t i = 0; i < pts.size(); ++i) {
      const std::string at = level_.trackPlace + "/" + std::to_string(i);
      if (std::fabs(pts[i].x) > kTrackDrift)
        Problem(at, "the track strays to x = " + Fmt(pts[i].x) + "; its centre line must stay within ±1 of x = 0");
      if (i > 0 && !(pts[i].z > pts[i - 1].z)) Problem(at, "the track must advance in +z (z " + Fmt(pts[i].z) + " after " + Fmt(pts[i - 1].z) + ")");
    }
  }

  void Finish() {
    if (level_.finish) {
      const auto& f = level_.finish->fields;
      if (auto it = f.find("halfWidth"); it != f.end() && it->get<double>() >= kFallOffX)
        Problem(level_.finish->place + "/halfWidth", "the finish area reaches |x| ≥ 6.1, where fighters fall off");
    }
    for (const auto* e : built_.In("/enemies")) {
      const GameObject* go = e->object.Get();
      if (go && std::fabs(go->transform()->Position().x) >= kFallOffX)
        Problem(e->source->place + "/position", "stands at x = " + Fmt(go->transform()->Position().x) + "; fighters of the finish must stay within |x| < 6.1");
    }
    // A slot's volume must not reach a unit standing on a neighbouring slot, or an armed unit
    // resting on its own slot is taken for one on the neighbour.
    if (const auto* finish = FinishItem()) {
      std::vector<GameObject*> slots;
      Collect(finish->object.Get(), "Slot", slots);
      for (const GameObject* a : slots)
        for (const GameObject* b : slots) {
          if (a == b) continue;
          const auto p = b->transform()->Position();
          // In the slot's own space, so that a turned board is judged by its boxes, not by the
          // larger world-aligned bounds around them.
          for (const auto* box : a->GetComponentsInChildren<engine::BoxCollider>(true)) {
            const auto q = box->transform()->InverseTransformPoint(p) - box->center;
            if (std::fabs(q.x) < 0.5f * box->size.x + kUnitHalfWidth && std::fabs(q.z) < 0.5f * box->size.z + kUnitHalfWidth) {
              Problem(finish->source->place, "slot volumes reach the neighbouring slots");
              return;
            }
          }
        }
    }
  }

  const BuiltLevel::Item* FinishItem() const {
    for (const auto& item : built_.items)
      if (item.source == &*level_.finish) return &item;
    return nullptr;
  }

  public:
  static void Collect(GameObject* go, const char* tag, std::vector<GameObject*>& out) {
    if (!go) return;
    if (go->CompareTag(tag)) out.push_back(go);
    for (int i = 0; i < go->transform()->ChildCount(); ++i) Collect(go->transform()->GetChild(i)->gameObject(), tag, out);
  }

 private:

  void Squad() {
    for (const auto* m : built_.In("/squad")) {
      const GameObject* go = m->object.Get();
      if (!go) continue;
      for (const Collider* c : CollidersOf(go)) {
        if (c->isTrigger) continue;
        const auto b = c->bounds();
        if (b.max.x - b.min.x < 1.0f - kContactOffset)
          Problem(m->source->place, "template '" + m->source->templateName + "' is " + Fmt(b.max.x - b.min.x) +
                                        " wide; neighbours one unit apart must touch");
      }
    }
  }

  void Pieces() {
    for (const auto* p : built_.In("/pieces")) {
      const GameObject* go = p->object.Get();
      if (!go) continue;
      if (go->CompareTag("MoneyBox"))
        for (const Collider* c : CollidersOf(go))
          if (!c->isTrigger) Problem(p->source->place, "a money box must carry trigger volumes only");
      // Walls share the base's tag but are there to be dodged, which a Theme2 squad can do; only a
      // base with hit points needs shooting.
      if (go->CompareTag("Base") && p->source->fields.contains("hp") && level_.typeTheme == "Theme2")
        Problem(p->source->place, "a Theme2 level has no bases: the squad does not fire in Theme2");
      if (p->owner) {
        const BuiltLevel::Item* owner = ItemOf(p->owner);
        if (owner && owner->object && go->transform()->IsChildOf(owner->object->transform()))
          Problem(p->source->place, "must not be inside '" + p->owner->templateName + "': it is hidden when that breaks");
        const auto& f = p->owner->fields;
        if (owner && owner->object && owner->object->CompareTag("Base") && f.value("typeObtacles", "") == "Normal")
          for (const Collider* c : CollidersOf(go))
            if (c->enabled) Problem(p->source->place, "an idle fighter on a Normal base must start with its collider off");
      }
    }
  }

  const BuiltLevel::Item* ItemOf(const PlacedTemplate* t) const {
    for (const auto& item : built_.items)
      if (item.source == t) return &item;
    return nullptr;
  }

  // Bullets are tested at each physics step only: one that moves further than a receiver is thick
  // (plus its own size) can jump over it.
  void Bullets() {
    float bulletSize = 0;
    for (const auto* b : built_.In("/bullet"))
      if (b->object)
        for (const Collider* c : CollidersOf(b->object.Get())) {
          const auto box = c->bounds();
          bulletSize = std::max(bulletSize, box.max.z - box.min.z);
        }
    const float step = s_.BulletStep();
    for (const auto& item : built_.items) {
      const GameObject* go = item.object.Get();
      if (!go || !IsReceiver(go)) continue;
      float thinnest = -1;
      for (const Collider* c : CollidersOf(go)) {
        const auto box = c->bounds();
        const float t = box.max.z - box.min.z;
        if (thinnest < 0 || t < thinnest) thinnest = t;
      }
      if (thinnest >= 0 && step >= thinnest + bulletSize)
        Problem(item.source->place, "a bullet moves " + Fmt(step) + " a step, more than '" + item.source->templateName + "' is thick (" +
                                        Fmt(thinnest) + ") plus the bullet (" + Fmt(bulletSize) + "): shots pass through");
    }
  }

  const LevelFile& level_;
  const BuiltLevel& built_;
  const LevelCheckSettings& s_;
  std::vector<LevelProblem> problems_;
};

}  // namespace

std::vector<LevelProblem> LevelChecker::Check(const LevelFile& level, const BuiltLevel& built, const LevelCheckSettings& settings) {
  return Checking(level, built, settings).Run();
}

int LevelChecker::SlotCount(const BuiltLevel& built) {
  for (const auto* f : built.In("/finish")) {
    if (!f->object || f->owner) continue;
    std::vector<GameObject*> slots;
    Checking::Collect(f->object.Get(), "Slot", slots);
    const int n = static_cast<int>(slots.size());
    return n;
  }
  return -1;
}

}  // namespace Kelvana
