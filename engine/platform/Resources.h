#pragma once
// Read-only resources loaded by path from the assets folder ("Levels", "Levels/Level1"), the way
// game rules name them: without extension. Names that would leave the folder are refused.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
 public:
  /// Text of the resource at `path` (tries "", ".txt", ".csv", ".json"), or nullopt when it is
  /// missing or the name is refused (absolute, "..", backslashes, empty parts).
  static std::optional<std::string> LoadText(const std::string& path);
  /// Parsed JSON of the resource; throws std::runtime_error naming the file and the place.
  static nlohmann::ordered_json LoadJson(const std::string& path);
  /// Whether `path` is an acceptable resource name.
  static bool IsSafeName(const std::string& path);
  static void SetRoot(std::string dir);
  static const std::string& Root();
  /// The file behind a resource name, or empty when none exists.
  static std::string Resolve(const std::string& path);
};

}  // namespace engine
