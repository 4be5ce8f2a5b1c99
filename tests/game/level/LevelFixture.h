/*
 * Supplies the level document that the level tests change, dump and parse.
 */
#pragma once
// A small good level for tests to break one place at a time.

#include <string>

#include <nlohmann/json.hpp>

#include "content/Content.h"

namespace leveltest {

// Registers the content first, so the templates named below are known when a test parses the
// result. Each call returns a new document, so a change in one test cannot reach another. Tests
// address pieces by index: 0 is the gate, 1 the base, 2 the money box.
inline nlohmann::ordered_json GoodLevel() {
  content::RegisterAll();
  return nlohmann::ordered_json::parse(R"({
    "typeTheme": "Theme1", "typeBulletTheme": "BulletTheme1",
    "track": {"points": [[0, 0, 0], [0, 1, 50], [0, 0, 100]]},
    "bullet": {"template": "Bullet"},
    "squad": [{"template": "SquadMember", "offset": 0, "level": 2}],
    "pieces": [
      {"template": "Gate", "distance": 20, "offset": -1.5, "typeGate": "Lvx2"},
      {"template": "Base", "distance": 40, "offset": 1.5, "hp": 10, "typeObtacles": "Normal",
       "collect2048": {"template": "IdleFighter", "level": 4, "onBase": true}},
      {"template": "MoneyBox", "distance": 60, "hp": 5}
    ],
    "goal": {"template": "Goal", "distance": 90},
    "finish": {"template": "FinishArea", "slots": 12},
    "enemies": [{"template": "Enemy", "position": [1, 0, 4], "level": 8}]
  })");
}

}  // namespace leveltest
