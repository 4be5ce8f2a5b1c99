#pragma once
// Where a placed template keeps the objects a level file handed it (a base's idle fighter), so
// the run's rules can find them without searching the scene.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace content {

class PieceLinks : public engine::Behaviour {
 public:
  /// Field name and the object the level file placed for it; empty once that object is gone.
  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> links;
  engine::GameObject* Get(const std::string& field) const {
    for (const auto& [name, ref] : links)
      if (name == field) return ref.Get();
    return nullptr;
  }
};

}  // namespace content
