#pragma once
// The player's integer key-value settings ("Sfx", "Music", ...), kept in "settings.json" in the
// persistent data folder. Changes are written at the end of the frame they happen in (and by
// Save), always atomically.
//
// A file that cannot be read (not JSON, a value that is not a 32-bit integer, not a regular file)
// is moved aside with MoveAside and the defaults apply; one that cannot even be moved is left as
// it is, and that run's settings live in memory only (Save returns false), so it is never
// written over.

#include <map>
#include <string>

namespace engine {

class SettingsStore {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes now if anything changed. Returns false (and logs) when the write failed.
  static bool Save();
  /// Drops what is held and reads the store of the current data folder.
  static void Reload();
  /// The values of a store's text; throws std::runtime_error naming `source` and what is wrong.
  static std::map<std::string, int> ParseText(const std::string& text, const std::string& source);
  /// The text Save writes for `values`; ParseText reads it back to the same values.
  static std::string FormatText(const std::map<std::string, int>& values);
  /// Path of the store file.
  static std::string FilePath();
};

}  // namespace engine
