#pragma once
// Templates (prefabs): named builders that make a fresh object tree from parameters.
//
// A template may declare the fields it accepts (a schema). Data files that name templates, such
// as level files, are checked against it: an unknown field or a value of the wrong kind is an
// error of the file, not a surprise inside the builder. A template registered without a schema
// accepts no fields from such files.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Transform;

using Json = nlohmann::ordered_json;
/// Builds an object tree under `parent` (may be null) from `params`; returns its root.
using TemplateBuilder = std::function<GameObject*(const Json& params, Transform* parent)>;

/// What a declared field holds.
enum class TemplateFieldKind {
  Number,    // any finite number within [min, max]
  Integer,   // a whole number within [min, max]
  Bool,
  Text,      // a string; one of `choices` when they are given
  Vector3,   // an array of three finite numbers
  Template,  // another template placed beside this one and handed to `link`
};

struct TemplateField {
  std::string name;
  TemplateFieldKind kind = TemplateFieldKind::Number;
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  std::vector<std::string> choices;
  bool required = false;
};

/// Hands a Template-kind field's object to the template that named it (`self`).
using TemplateLink = std::function<void(GameObject* self, const std::string& field, GameObject* target)>;

struct TemplateSchema {
  std::vector<TemplateField> fields;
  TemplateLink link;
  /// The field called `name`, or nullptr.
  const TemplateField* Find(const std::string& name) const;
};

class Templates {
 public:
  static void Register(const std::string& name, TemplateBuilder builder);
  /// Registers a template together with the fields it accepts.
  static void Register(const std::string& name, TemplateBuilder builder, TemplateSchema schema);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
  /// The declared fields of `name`, or nullptr when it is unknown or declared none.
  static const TemplateSchema* Schema(const std::string& name);
  /// Moves on every Register: what was checked against the registry is checked again after it.
  static std::uint64_t Version();
  /// Builds a copy of template `name`. Throws std::runtime_error naming it when it is unknown.
  static GameObject* Instantiate(const std::string& name, const Json& params = Json::object(),
                                 Transform* parent = nullptr);
};

}  // namespace engine
