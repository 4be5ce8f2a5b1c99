#include "engine/platform/SettingsStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {
struct Store {
  bool loaded = false;
  bool dirty = false;
  std::map<std::string, int> values;
};
Store& S() {
  static Store s;
  return s;
}

void EnsureLoaded() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  const std::string path = SettingsStore::FilePath();
  auto text = ReadWholeFile(path);
  if (!text) return;  // first run
  try {
    const auto j = nlohmann::json::parse(*text);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_number_integer())
        throw std::runtime_error("value of key '" + it.key() + "' is not an integer");
      s.values[it.key()] = it.value().get<int>();
    }
  } catch (const std::exception& e) {
    s.values.clear();
    const auto aside = MoveAside(path);
    Log::Error("Settings file '" + path + "' is unreadable (" + e.what() + "); moved aside to '" +
               aside.string() + "' and starting with defaults.");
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
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : s.values) j[k] = v;
  std::string error;
  if (!WriteFileAtomically(FilePath(), j.dump(1), &error)) {
    Log::Error("Cannot save settings: " + error);
    return false;
  }
  s.dirty = false;
  return true;
}

void SettingsStore::Reload() {
  if (S().loaded && S().dirty) Save();
  S() = Store{};
}

}  // namespace engine
