/*
 * Turns a problem-free level description into live objects, section by section, and records each
 * template instance with the entry it came from. The track comes first because pieces, goals and
 * finish are placed by sampling it. A piece or the finish is made, then placed, then linked, since
 * linked objects copy their owner's pose. The enemies come last, as their parent stands where the
 * finish ended up.
 */
#include "game/level/LevelBuilder.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/spline/SplineComputer.h"

namespace Kelvana {

std::vector<const BuiltLevel::Item*> BuiltLevel::In(const std::string& section) const {
  std::vector<const Item*> out;
  // The added "/" keeps a section from matching a longer key with the same start. "/pieces" takes
  // "/pieces/0" and templates nested in it; "/bullet" matches by equality. The pointers lead into
  // `items`, so they hold only while that vector is unchanged.
  for (const auto& item : items)
    if (item.source->place.rfind(section + "/", 0) == 0 || item.source->place == section) out.push_back(&item);
  return out;
}

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

class Builder {
 public:
  Builder(const LevelFile& level, BuiltLevel& out) : level_(level), out_(out) {}

  GameObject* Make(const PlacedTemplate& t, Transform* parent, const PlacedTemplate* owner = nullptr) {
    GameObject* go = nullptr;
    try {
      go = engine::Templates::Instantiate(t.templateName, t.fields, parent);
    } catch (const std::exception& e) {
      throw LevelFileError({level_.file, t.place, std::string("template '") + t.templateName + "' failed: " + e.what()});
    }
    if (!go) throw LevelFileError({level_.file, t.place, "template '" + t.templateName + "' built nothing"});
    // Stores the address of `t`, so callers must pass an entry that lives in the LevelFile, not a
    // copy.
    out_.items.push_back({&t, go, owner});
    return go;
  }

  // Linked templates are siblings of their owner, at its pose; the owner's link may move them.
  void Link(const PlacedTemplate& t, GameObject* self, Transform* parent) {
    const engine::TemplateSchema* schema = engine::Templates::Schema(t.templateName);
    for (const auto& [field, inner] : t.linked) {
      GameObject* target = Make(inner, parent, &t);
      target->transform()->SetPosition(self->transform()->Position());
      target->transform()->SetRotation(self->transform()->Rotation());
      // Inner templates are made before the owner's link runs, so they start from the pose
      // `target` has before that link can move it.
      Link(inner, target, parent);
      if (schema && schema->link) schema->link(self, field, target);
    }
  }

  // Places `go` by distance along the track and offset to its right, or at its position.
  void Place(const PlacedTemplate& t, GameObject* go, engine::SplineComputer& track, double defaultDistance) {
    if (t.position) {
      go->transform()->SetPosition(*t.position);
      return;
    }
    const double length = track.Length();
    const double d = t.distance.value_or(defaultDistance);
    // The spline is sampled by fraction: distance 50 on a track of length 200 gives 0.25.
    // Distances past the end stop at 1.0, and a track without length uses its start instead of
    // dividing by zero.
    const auto sample = track.Evaluate(length > 0 ? std::min(d / length, 1.0) : 0.0);
    go->transform()->SetPosition(sample.position + sample.Right() * static_cast<float>(t.offset));
    go->transform()->SetRotation(sample.Rotation());
  }

 private:
  const LevelFile& level_;
  BuiltLevel& out_;
};

}  // namespace

BuiltLevel LevelBuilder::Build(const LevelFile& level, Transform* parent) {
  if (!level.Ok()) throw LevelFileError(level.problems.front());
  BuiltLevel out;
  Builder b(level, out);
  GameObject* root = GameObject::Create("Level", parent);
  out.root = root;
  Transform* r = root->transform();

  GameObject* trackGo = GameObject::Create("Track", r);
  auto* track = trackGo->AddComponent<engine::SplineComputer>();
  track->SetPoints(level.trackPoints);
  track->SetClosed(level.trackClosed);
  out.track = track;
  const double length = track->Length();

  if (level.bullet) {
    GameObject* bullet = b.Make(*level.bullet, r);
    bullet->SetActive(false);  // a pattern for the pool, not a shot in flight
  }
  GameObject* squad = GameObject::Create("Squad", r);
  squad->transform()->SetPosition(level.trackPoints.front().position);
  for (const auto& m : level.squad) {
    GameObject* go = b.Make(m, squad->transform());
    go->transform()->SetLocalPosition({static_cast<float>(m.offset), 0, 0});
  }
  for (const auto& p : level.pieces) {
    GameObject* go = b.Make(p, r);
    b.Place(p, go, *track, 0);
    b.Link(p, go, r);
  }
  for (const auto* g : {&level.minorGoal, &level.goal}) {
    if (!*g) continue;
    GameObject* go = b.Make(**g, r);
    // The default distance is the track's length, so a goal without its own distance stands at the
    // end.
    b.Place(**g, go, *track, length);
  }
  Vector3 finishAt = level.trackPoints.back().position;
  if (level.finish) {
    GameObject* go = b.Make(*level.finish, r);
    b.Place(*level.finish, go, *track, length);
    b.Link(*level.finish, go, r);
    // Read after Link, which may have moved the finish.
    finishAt = go->transform()->Position();
  }
  GameObject* enemy = GameObject::Create("enemy", r);
  enemy->transform()->SetPosition(finishAt);
  out.enemy = enemy;
  for (const auto& e : level.enemies) {
    GameObject* go = b.Make(e, enemy->transform());
    go->transform()->SetLocalPosition(*e.position);
  }
  return out;
}

}  // namespace Kelvana
