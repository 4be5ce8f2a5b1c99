#pragma once
// Templates (prefabs): named builders that make a fresh object tree from parameters.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Transform;

using Json = nlohmann::ordered_json;
/// Builds an object tree under `parent` (may be null) from `params`; returns its root.
using TemplateBuilder = std::function<GameObject*(const Json& params, Transform* parent)>;

class Templates {
 public:
  static void Register(const std::string& name, TemplateBuilder builder);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
  /// Builds a copy of template `name`. Throws std::runtime_error naming it when it is unknown.
  static GameObject* Instantiate(const std::string& name, const Json& params = Json::object(),
                                 Transform* parent = nullptr);
};

}  // namespace engine
