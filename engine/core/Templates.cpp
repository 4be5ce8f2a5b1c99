#include "engine/core/Templates.h"

#include <map>
#include <stdexcept>

namespace engine {
namespace {
std::map<std::string, TemplateBuilder>& Registry() {
  static std::map<std::string, TemplateBuilder> r;
  return r;
}
}  // namespace

void Templates::Register(const std::string& name, TemplateBuilder builder) { Registry()[name] = std::move(builder); }
bool Templates::Has(const std::string& name) { return Registry().count(name) > 0; }
std::vector<std::string> Templates::Names() {
  std::vector<std::string> out;
  for (const auto& [n, b] : Registry()) out.push_back(n);
  return out;
}

GameObject* Templates::Instantiate(const std::string& name, const Json& params, Transform* parent) {
  auto it = Registry().find(name);
  if (it == Registry().end()) throw std::runtime_error("unknown template '" + name + "'");
  return it->second(params, parent);
}

}  // namespace engine
