#pragma once
// Builds a read level file into the current World: a "Level" root holding the track, the squad,
// the pieces at their places, the finish area and, under its "enemy" object, the enemies as
// direct children in file order.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/level/LevelFile.h"

namespace engine {
class GameObject;
class SplineComputer;
class Transform;
}  // namespace engine

namespace Kelvana {

/// What was built, for the checker and for tests: each placed template's object with its place
/// in the file.
struct BuiltLevel {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::SplineComputer> track;
  engine::Ref<engine::GameObject> enemy;  // parent of the enemies
  struct Item {
    const PlacedTemplate* source = nullptr;  // points into the LevelFile passed to Build
    engine::Ref<engine::GameObject> object;
    const PlacedTemplate* owner = nullptr;   // for linked templates: the template that named it
  };
  std::vector<Item> items;
  /// The items built for `section` ("/pieces", "/enemies", ...), in file order.
  std::vector<const Item*> In(const std::string& section) const;
};

class LevelBuilder {
 public:
  /// Builds `level` (which must have no problems, and must outlive the result) under `parent`.
  /// A template whose builder throws stops the build with a LevelFileError naming its place.
  static BuiltLevel Build(const LevelFile& level, engine::Transform* parent = nullptr);
};

}  // namespace Kelvana
