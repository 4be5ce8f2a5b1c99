#include "engine/core/Templates.h"

#include <map>
#include <optional>
#include <stdexcept>

namespace engine {
namespace {
struct Entry {
  TemplateBuilder builder;
  std::optional<TemplateSchema> schema;
};
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> r;
  return r;
}
}  // namespace

const TemplateField* TemplateSchema::Find(const std::string& name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

void Templates::Register(const std::string& name, TemplateBuilder builder) {
  Registry()[name] = Entry{std::move(builder), std::nullopt};
}
void Templates::Register(const std::string& name, TemplateBuilder builder, TemplateSchema schema) {
  Registry()[name] = Entry{std::move(builder), std::move(schema)};
}
bool Templates::Has(const std::string& name) { return Registry().count(name) > 0; }
std::vector<std::string> Templates::Names() {
  std::vector<std::string> out;
  for (const auto& [n, e] : Registry()) out.push_back(n);
  return out;
}
const TemplateSchema* Templates::Schema(const std::string& name) {
  auto it = Registry().find(name);
  if (it == Registry().end() || !it->second.schema) return nullptr;
  return &*it->second.schema;
}

GameObject* Templates::Instantiate(const std::string& name, const Json& params, Transform* parent) {
  auto it = Registry().find(name);
  if (it == Registry().end()) throw std::runtime_error("unknown template '" + name + "'");
  return it->second.builder(params, parent);
}

}  // namespace engine
