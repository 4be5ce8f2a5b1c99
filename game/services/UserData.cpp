/*
 * Converts a UserData to JSON text and back. Reading parses the text, starts from a default record
 * and lets small typed readers overwrite the fields whose keys are present. A reader that meets a
 * wrong type throws RecordError, so the caller gets a complete record or none. Writing uses the
 * ordered JSON type, because the plain one sorts its keys and would lose the field order.
 */
#include "game/services/UserData.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonText.h"

namespace Kelvana {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Names the key but not the value, which keeps record contents out of the message. It must not
// return: the readers go on to use the value right after their checks.
[[noreturn]] void WrongType(std::string_view key, const char* expected) {
  throw RecordError("\"" + std::string(key) + "\" is not " + expected);
}

// Unlike a text or a list, a null number is refused, and so is 3.0, which the parser stores as a
// floating-point value.
void ReadInt(const Json& object, std::string_view key, std::int32_t& into) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The unsigned test must come first, since is_number_integer is also true for unsigned values.
  // Read as signed, 18446744073709551615 would turn into -1 and pass the range check below.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(kMax)) WrongType(key, "a 32-bit integer");
    into = static_cast<std::int32_t>(v);
  } else if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    if (v < kMin || v > kMax) WrongType(key, "a 32-bit integer");
    into = static_cast<std::int32_t>(v);
  } else {
    WrongType(key, "a 32-bit integer");
  }
}

void ReadText(const Json& object, std::string_view key, std::string& into) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_null()) {
    into.clear();
  } else if (it->is_string()) {
    into = it->get<std::string>();
  } else {
    WrongType(key, "a text");
  }
}

// A list value, or nullptr when the key is absent (the default stays). Null reads as empty.
const Json* ListOf(const Json& object, std::string_view key) {
  // Static because its address is returned and must outlive the call. Other results point into the
  // object and last only as long as it does.
  static const Json kEmpty = Json::array();
  const auto it = object.find(key);
  if (it == object.end()) return nullptr;
  if (it->is_null()) return &kEmpty;
  if (!it->is_array()) WrongType(key, "a list");
  return &*it;
}

// Serves both entry types, which share their two field names. A list that is present replaces the
// old contents. An entry without a key keeps that field's default, so {"currentLevel":3} becomes
// slot 0, level 3.
template <class Entry>
void ReadBoard(const Json& object, std::string_view key, std::vector<Entry>& into) {
  const Json* list = ListOf(object, key);
  if (!list) return;
  into.clear();
  for (const Json& item : *list) {
    // find on a value that is not an object just finds nothing, so without this check a stray
    // number would become an entry with slot 0 and level 0.
    if (!item.is_object()) WrongType(key, "a list of board entries");
    Entry entry;
    ReadInt(item, "indexSlot", entry.indexSlot);
    ReadInt(item, "currentLevel", entry.currentLevel);
    into.push_back(entry);
  }
}

template <class Entry>
OrderedJson WriteBoard(const std::vector<Entry>& entries) {
  OrderedJson list = OrderedJson::array();
  for (const Entry& e : entries) {
    OrderedJson item = OrderedJson::object();
    item["indexSlot"] = e.indexSlot;
    item["currentLevel"] = e.currentLevel;
    list.push_back(std::move(item));
  }
  return list;
}

// The record in a parsed text.
UserData ReadRecord(const Json& object) {
  // Without this check an empty array would read as a new record, every key being absent.
  if (!object.is_object()) throw RecordError("not a JSON object");

  // Only types and the 32-bit range are checked from here on. Values are not compared with each
  // other, so currentSkin is returned as read, whatever the length of skins.
  UserData data;
  ReadInt(object, "nCoins", data.nCoins);
  ReadInt(object, "level", data.level);
  ReadInt(object, "playCount", data.playCount);
  ReadText(object, "firstTime", data.firstTime);
  if (const Json* list = ListOf(object, "skins")) {
    data.skins.clear();
    for (const Json& item : *list) {
      if (!item.is_string()) WrongType("skins", "a list of texts");
      data.skins.push_back(item.get<std::string>());
    }
  }
  ReadInt(object, "currentSkin", data.currentSkin);
  ReadInt(object, "levelFireRate", data.levelFireRate);
  ReadInt(object, "levelDmg", data.levelDmg);
  ReadBoard(object, "listShotFinish", data.listShotFinish);
  ReadBoard(object, "listTeammateFinish", data.listTeammateFinish);
  ReadInt(object, "shotCost", data.shotCost);
  ReadInt(object, "meleeCost", data.meleeCost);
  return data;
}

}  // namespace

std::string UserData::ToJson() const {
  OrderedJson out = OrderedJson::object();
  out["nCoins"] = nCoins;
  out["level"] = level;
  out["playCount"] = playCount;
  out["firstTime"] = firstTime;
  out["skins"] = skins;
  out["currentSkin"] = currentSkin;
  out["levelFireRate"] = levelFireRate;
  out["levelDmg"] = levelDmg;
  out["listShotFinish"] = WriteBoard(listShotFinish);
  out["listTeammateFinish"] = WriteBoard(listTeammateFinish);
  out["shotCost"] = shotCost;
  out["meleeCost"] = meleeCost;
  // An indent of -1 gives one line without spaces, and false keeps non-ASCII characters as UTF-8
  // instead of escaping them.
  return out.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

UserData UserData::FromJson(std::string_view text) {
  Json object;
  try {
    object = engine::ParseJson(text, "record");
  } catch (const engine::JsonError& e) {
    throw RecordError("not JSON: " + e.Detail());
  }
  // A RecordError thrown by ReadRecord is not a Json exception, so it passes this handler with its
  // message unchanged.
  try {
    return ReadRecord(object);
  } catch (const Json::exception& e) {
    // Every value is checked before it is taken, so this is a safety net, not a path.
    throw RecordError("unexpected value: " + engine::DescribeJsonException(e));
  }
}

}  // namespace Kelvana
