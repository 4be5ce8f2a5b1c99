/*
 * Holds the settings of a run as one map in memory and mirrors it to a JSON file. Each read or
 * change of a key first goes through EnsureLoaded, which reads the file once and falls back to an
 * empty map when it is missing or bad. Changes only mark the map dirty. Save turns the whole map
 * into text and replaces the file, and Reload saves pending changes, then forgets everything so
 * that the next access reads the file again.
 */
#include "engine/platform/SettingsStore.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"

namespace engine {
namespace {
struct Store {
  bool loaded = false;
  bool dirty = false;
  bool keepOffDisk = false;  // the unreadable file could not be moved aside
  std::map<std::string, int> values;
};
Store& S() { return RunLocal<Store>(); }

}  // namespace

std::map<std::string, int> SettingsStore::ParseText(const std::string& text, const std::string& path) {
  const auto j = ParseJson(text, path);
  if (!j.is_object()) throw std::runtime_error(path + ": the top level is not an object");
  std::map<std::string, int> values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    // A value beyond int is as wrong as a text: read through, it would wrap to another value.
    const bool fits = v.is_number_unsigned()   ? v.get<std::uint64_t>() <= std::uint64_t{INT_MAX}
                      : v.is_number_integer() ? v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX
                                              : false;
    // For example 2147483648 is refused as above INT_MAX, and 1.0 and true are refused because
    // neither is stored as an integer.
    if (!fits) throw std::runtime_error(path + ": value of key '" + it.key() + "' is not an integer of 32 bits");
    values[it.key()] = static_cast<int>(v.get<std::int64_t>());
  }
  return values;
}

std::string SettingsStore::FormatText(const std::map<std::string, int>& values) {
  // Made an object explicitly: a default json value is null, so an empty map would give text that
  // ParseText refuses.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump(1);
}

namespace {
void EnsureLoaded() {
  Store& s = S();
  if (s.loaded) return;
  // Set before the read, so a bad file is handled and logged once and not again on each access.
  s.loaded = true;
  s.values.clear();
  const std::string path = SettingsStore::FilePath();
  std::error_code ec;
  // Looks at the link itself, not its target: a dangling link counts as present and takes the path
  // for unreadable files.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;  // first run
  std::string why;
  try {
    std::string error;
    const auto text = ReadWholeFile(path, &error);
    if (!text) throw std::runtime_error("cannot read it: " + error);
    s.values = SettingsStore::ParseText(*text, path);
    return;
  } catch (const std::exception& e) {
    why = e.what();
  }
  s.values.clear();
  const auto aside = MoveAside(path);
  if (aside.empty()) {
    // Saving over it would destroy it: the settings of this run stay in memory.
    s.keepOffDisk = true;
    Log::Error("Settings file '" + path + "' is unreadable (" + why +
               ") and cannot be moved aside; it is left as it is, and this run's settings start from the "
               "defaults and are not saved.");
  } else {
    Log::Error("Settings file '" + path + "' is unreadable (" + why + "); moved aside to '" + aside.string() +
               "' and starting with defaults.");
  }
}
}  // namespace

std::string SettingsStore::FilePath() { return Application::PersistentDataPath() + "/settings.json"; }

int SettingsStore::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  auto [it, inserted] = S().values.try_emplace(key, value);
  // A new key counts as a change even when its value equals the default a reader would have got,
  // since HasKey now answers differently.
  if (inserted || it->second != value) {
    it->second = value;
    S().dirty = true;
  }
}

bool SettingsStore::HasKey(const std::string& key) {
  EnsureLoaded();
  return S().values.count(key) > 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
  EnsureLoaded();
  if (S().values.erase(key)) S().dirty = true;
}

void SettingsStore::DeleteAll() {
  EnsureLoaded();
  if (!S().values.empty()) S().dirty = true;
  S().values.clear();
}

bool SettingsStore::Save() {
  Store& s = S();
  if (!s.loaded || !s.dirty) return true;
  // The changes stay dirty, so each later Save reports false too.
  if (s.keepOffDisk) return false;
  std::string error;
  if (!WriteFileAtomically(FilePath(), FormatText(s.values), &error)) {
    Log::Error("Cannot save settings: " + error);
    return false;
  }
  // Cleared only after a successful write, so a failed save is tried again by the next call.
  s.dirty = false;
  return true;
}

void SettingsStore::Reload() {
  if (S().loaded && S().dirty) Save();
  S() = Store{};
}

}  // namespace engine
