#include "game/screens/LevelSelector.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelManager.h"
#include "game/services/Profile.h"

namespace Kelvana {

namespace {
/// The catalogue, or an empty list when it cannot be read (logged).
std::shared_ptr<const LevelManager::LevelList> Catalogue() {
  try {
    return LevelManager::Levels();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Level selector: ") + e.what());
    return std::make_shared<const LevelManager::LevelList>();
  }
}
}  // namespace

std::int32_t LevelSelector::CurrentRow() {
  const auto n = static_cast<std::int64_t>(Catalogue()->size());
  if (n == 0) return -1;
  std::int64_t row = (static_cast<std::int64_t>(Profile::Level()) - 1) % n;
  if (row < 0) row += n;
  return static_cast<std::int32_t>(row);
}

void LevelSelector::Start() { Init(static_cast<int>(Catalogue()->size())); }

void LevelSelector::OnEnable() {
  if (PoolSize() == 0) return;  // not set up yet
  // The level may have changed since the rows were filled (the menu outlives the gameplay
  // scene): every row is filled again, or the old current row would stay unclickable.
  Reshow();
  MoveTo(std::max(0, CurrentRow()));
}

void LevelButton::Start() {
  engine::Ref<LevelButton> self(this);
  if (engine::Button* b = button.Get())
    b->SetOnClick([self] {
      LevelButton* row = self.Get();
      if (!row) return;
      Profile::SetLevel(row->_index + 1);
      Gameplay::ReloadLevel();
      for (engine::Transform* t = row->transform(); t; t = t->Parent())
        if (t->gameObject()->GetComponent<LevelSelector>()) {
          t->gameObject()->SetActive(false);
          break;
        }
    });
}

void LevelButton::OnVisible(int index) {
  _index = index;
  if (engine::Button* b = button.Get()) b->interactable = index != LevelSelector::CurrentRow();
  engine::Label* label = text.Get();
  if (!label) return;
  const auto levels = Catalogue();
  if (index < 0 || static_cast<size_t>(index) >= levels->size()) {
    label->text.clear();
    return;
  }
  label->text = std::to_string(index + 1) + " - " + (*levels)[static_cast<size_t>(index)];
}

}  // namespace Kelvana
