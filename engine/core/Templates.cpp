#include "engine/core/Templates.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>

namespace engine {
namespace {
struct Entry {
  TemplateBuilder builder;
  std::optional<TemplateSchema> schema;
};
// The process's registry, shared by every run. Content fills most of it once, but a gameplay scene
// may add a level's template while another run instantiates: lookups take the lock shared, adds
// take it alone. A map's entries stay where they are when others are added, so a builder found
// under the lock can be called after it is released (builders instantiate other templates).
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> r;
  return r;
}
std::atomic<std::uint64_t>& RegistryVersion() {
  static std::atomic<std::uint64_t> version{0};
  return version;
}
std::shared_mutex& RegistryLock() {
  static std::shared_mutex m;
  return m;
}
const Entry* Find(const std::string& name) {
  std::shared_lock lock(RegistryLock());
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}
}  // namespace

const TemplateField* TemplateSchema::Find(const std::string& name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

void Templates::Register(const std::string& name, TemplateBuilder builder) {
  std::unique_lock lock(RegistryLock());
  Registry()[name] = Entry{std::move(builder), std::nullopt};
  RegistryVersion().fetch_add(1);
}
void Templates::Register(const std::string& name, TemplateBuilder builder, TemplateSchema schema) {
  std::unique_lock lock(RegistryLock());
  Registry()[name] = Entry{std::move(builder), std::move(schema)};
  RegistryVersion().fetch_add(1);
}
std::uint64_t Templates::Version() { return RegistryVersion().load(); }
bool Templates::Has(const std::string& name) { return Find(name) != nullptr; }
std::vector<std::string> Templates::Names() {
  std::shared_lock lock(RegistryLock());
  std::vector<std::string> out;
  for (const auto& entry : Registry()) out.push_back(entry.first);
  return out;
}
const TemplateSchema* Templates::Schema(const std::string& name) {
  const Entry* entry = Find(name);
  return entry && entry->schema ? &*entry->schema : nullptr;
}

GameObject* Templates::Instantiate(const std::string& name, const Json& params, Transform* parent) {
  const Entry* entry = Find(name);
  if (!entry) throw std::runtime_error("unknown template '" + name + "'");
  return entry->builder(params, parent);
}

}  // namespace engine
