/*
 * Wires the menu's buttons and counts corner presses until the menu's canvas is enabled. Update
 * takes each new press, has Classify name its corner and compares that with the entry of
 * UnlockSequence at the current count. The sequence is parsed from a build setting on first use;
 * if that fails, presses have no effect.
 */
#include "game/screens/CheatMenu.h"

#include <sstream>
#include <stdexcept>

#include "BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/level/Gameplay.h"
#include "game/services/Config.h"
#include "game/services/Profile.h"

namespace Kelvana {

namespace {
// Flips the object's own active flag. Null is accepted, since a selector may be unset.
void Toggle(engine::Component* c) {
  if (c) c->gameObject()->SetActive(!c->gameObject()->ActiveSelf());
}
}  // namespace

CheatMenu::Sequence CheatMenu::ParseSequence(const std::string& text) {
  Sequence out{};
  std::istringstream in(text);
  std::string name;
  int n = 0;
  while (std::getline(in, name, ',')) {
    name.erase(0, name.find_first_not_of(" \t"));
    // For an entry of blanks only, the line above has emptied the name; find_last_not_of then
    // gives npos, and npos + 1 wraps to 0, a valid position to erase from.
    name.erase(name.find_last_not_of(" \t") + 1);
    Corner c = name == "TopLeft"       ? Corner::TopLeft
               : name == "TopRight"    ? Corner::TopRight
               : name == "BottomLeft"  ? Corner::BottomLeft
               : name == "BottomRight" ? Corner::BottomRight
                                       : Corner::None;
    // None marks an unknown name, so it never enters a sequence, and a press outside the corners
    // can therefore never match an entry.
    if (c == Corner::None)
      throw std::invalid_argument("cheat sequence entry " + std::to_string(n + 1) + " '" + name +
                                  "' is not TopLeft, TopRight, BottomLeft or BottomRight");
    if (n == kSequenceLength) break;
    out[static_cast<size_t>(n++)] = c;
  }
  if (n != kSequenceLength || std::getline(in, name, ','))
    throw std::invalid_argument("the cheat sequence needs exactly " + std::to_string(kSequenceLength) + " corners");
  return out;
}

const std::optional<CheatMenu::Sequence>& CheatMenu::UnlockSequence() {
  // The initializer runs on the first call only, so a bad setting is logged once and not at every
  // press.
  static const std::optional<Sequence> sequence = []() -> std::optional<Sequence> {
    try {
      return ParseSequence(kelvana_build::CheatSequence);
    } catch (const std::invalid_argument& e) {
      engine::Log::Error(std::string("Build setting KELVANA_CHEAT_SEQUENCE: ") + e.what() + "; the cheat menu stays locked");
      return std::nullopt;
    }
  }();
  return sequence;
}

CheatMenu::Corner CheatMenu::Classify(const engine::Vector2& screen, float pixelWidth) {
  // The negated test refuses NaN as well as zero and negative widths, before the division below.
  if (!(pixelWidth > 0)) return Corner::None;
  // Both axes use the width's factor. On a canvas 540 pixels wide it is 2, so a press at (30, 930)
  // becomes (60, 1860), which is TopLeft.
  const engine::Vector2 p = screen * (1080.0f / pixelWidth);
  const bool left = p.x < 100, right = p.x > 980, bottom = p.y < 100, top = p.y > 1820;
  if (left && top) return Corner::TopLeft;
  if (right && top) return Corner::TopRight;
  if (left && bottom) return Corner::BottomLeft;
  if (right && bottom) return Corner::BottomRight;
  return Corner::None;
}

void CheatMenu::Start() {
  if (engine::Button* b = restartButton.Get()) b->SetOnClick([] { Gameplay::ReloadLevel(); });
  if (engine::Button* b = prevButton.Get())
    b->SetOnClick([] {
      Profile::SetLevel(Profile::Level() - 1);
      Gameplay::ReloadLevel();
    });
  if (engine::Button* b = nextButton.Get())
    b->SetOnClick([] {
      Profile::SetLevel(Profile::Level() + 1);
      Gameplay::ReloadLevel();
    });
  // The two toggle handlers hold a Ref, so a click after the menu is destroyed does nothing.
  engine::Ref<CheatMenu> self(this);
  if (engine::Button* b = levelButton.Get())
    b->SetOnClick([self] {
      if (self) Toggle(self->levelSelector.Get());
    });
  if (engine::Button* b = experimentButton.Get())
    b->SetOnClick([self] {
      if (self) Toggle(self->experimentSelector.Get());
    });
  // Both selectors start hidden, so the first click on their button opens them.
  if (LevelSelector* s = levelSelector.Get()) s->gameObject()->SetActive(false);
  if (ExperimentSelector* s = experimentSelector.Get()) s->gameObject()->SetActive(false);
}

void CheatMenu::Update() {
  engine::Canvas* c = canvas.Get();
  if (!c || c->Enabled() || !Config::CheatEnabled() || !engine::Input::GetMouseButtonDown(0)) return;
  const auto& sequence = UnlockSequence();
  if (!sequence) return;
  const Corner corner = Classify(engine::Input::MousePosition(), c->PixelWidth());
  if (corner == (*sequence)[static_cast<size_t>(_counter)]) ++_counter;
  else _counter = 0;
  if (_counter == kSequenceLength) c->SetEnabled(true);
}

}  // namespace Kelvana
