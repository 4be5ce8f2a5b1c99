#pragma once
// The cheat menu's level list: every level of the catalogue, the current one at the top and not
// clickable; a click plays that level on a fresh gameplay scene. Levels past the end of the
// catalogue wrap round it, so the current row is the level's place modulo the catalogue's length.

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/OptimizedScrollView.h"

namespace Kelvana {

class LevelSelector : public OptimizedScrollViewY {
 public:
  void Start() override;
  void OnEnable() override;
  /// The catalogue row of the player's level ((level - 1) mod the catalogue's length), or -1
  /// with an empty catalogue.
  static std::int32_t CurrentRow();
};

class LevelButton : public OptimizedScrollItem {
 public:
  engine::Ref<engine::Label> text;
  engine::Ref<engine::Button> button;

  void Start() override;
  void OnVisible(int index) override;
  int Index() const { return _index; }

 private:
  int _index = 0;
};

}  // namespace Kelvana
