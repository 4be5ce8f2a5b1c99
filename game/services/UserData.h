#pragma once
// The player's saved record and its JSON text.
//
// The text is one compact JSON object whose keys follow the field order of UserData, board
// entries as {"indexSlot":2,"currentLevel":8}. Stored files depend on these names and on that
// order, so neither may change.
//
// Reading is forgiving about what is absent and strict about what is present: a missing key
// keeps the default of a new record, an unknown key is ignored, but a value of the wrong type
// (a text where a number belongs, a number outside 32 bits, a fraction) rejects the whole text.
// A null text or list reads as the empty one, which is how the record writes such a value.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvana {

/// A shooter unit standing on the merge board.
struct SaveShotFinishData {
  std::int32_t indexSlot = 0;     // index in the merge board's slot list
  std::int32_t currentLevel = 0;  // the unit's level

  SaveShotFinishData() = default;
  SaveShotFinishData(std::int32_t index, std::int32_t level) : indexSlot(index), currentLevel(level) {}
  bool operator==(const SaveShotFinishData&) const = default;
};

/// A melee unit standing on the merge board.
struct SaveTeammateFinishData {
  std::int32_t indexSlot = 0;
  std::int32_t currentLevel = 0;

  SaveTeammateFinishData() = default;
  SaveTeammateFinishData(std::int32_t index, std::int32_t level) : indexSlot(index), currentLevel(level) {}
  bool operator==(const SaveTeammateFinishData&) const = default;
};

/// A text that is not a valid record. The message says what is wrong, never the text itself.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Everything the player keeps between runs. The defaults are those of a new record.
struct UserData {
  std::int32_t nCoins = 0;
  std::int32_t level = 1;
  std::int32_t playCount = 0;  // stored, read by no rule
  std::string firstTime;       // "MM/dd/yyyy HH:mm:ss" of the first start; empty when none
  std::vector<std::string> skins;
  std::int32_t currentSkin = 0;  // index into skins
  std::int32_t levelFireRate = 1;
  std::int32_t levelDmg = 1;
  std::vector<SaveShotFinishData> listShotFinish;
  std::vector<SaveTeammateFinishData> listTeammateFinish;
  std::int32_t shotCost = 100;
  std::int32_t meleeCost = 100;

  bool operator==(const UserData&) const = default;

  /// The compact JSON text. Bytes of a text that are not UTF-8 are written as U+FFFD, so one bad
  /// skin name can never make the whole record unsavable.
  std::string ToJson() const;
  /// Reads a record's JSON text; throws RecordError when it is not one.
  static UserData FromJson(std::string_view text);
};

}  // namespace Kelvana
