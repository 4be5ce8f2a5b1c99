/*
 * Keeps scene builders by name in one process-wide map, created on first use so registration works
 * even during static initialisation.
 */
#include "engine/core/Scene.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, SceneBuilder>& Registry() {
  static std::map<std::string, SceneBuilder> r;
  return r;
}
}  // namespace

// A repeated name replaces the builder in place, so a pointer Find returned earlier then reads the
// new one.
void SceneAssets::Register(const std::string& name, SceneBuilder builder) { Registry()[name] = std::move(builder); }
bool SceneAssets::Has(const std::string& name) { return Registry().count(name) > 0; }
const SceneBuilder* SceneAssets::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}
std::vector<std::string> SceneAssets::Names() {
  std::vector<std::string> out;
  for (const auto& [n, b] : Registry()) out.push_back(n);
  return out;
}

}  // namespace engine
