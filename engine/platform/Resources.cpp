#include "engine/platform/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/CurrentInstance.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"

namespace engine {
namespace {
std::string DefaultRoot() {
  if (const char* env = std::getenv("KELVANA_ASSETS"); env && *env) return std::string(env);
  return std::string(KELVANA_ASSETS_DIR);
}

// The run's assets folder; tools outside any run have one per thread.
struct ResourceRoot : CurrentInstance<ResourceRoot> {
  std::string dir = DefaultRoot();
};

std::string& RootRef() { return ResourceRoot::Current().dir; }
}  // namespace

void Resources::SetRoot(std::string dir) { RootRef() = std::move(dir); }
const std::string& Resources::Root() { return RootRef(); }

bool Resources::IsSafeName(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Resources::Resolve(const std::string& path) {
  if (!IsSafeName(path)) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(Root(), ec);
  for (const char* ext : {"", ".txt", ".csv", ".json"}) {
    const fs::path candidate = root / (path + ext);
    if (!fs::is_regular_file(candidate, ec)) continue;
    // A link inside the folder must not lead out of it either.
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) continue;
    const auto rel = real.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") continue;
    return real.string();
  }
  return {};
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  if (!IsSafeName(path)) {
    Log::Error("Refusing resource name '" + path + "': it must stay inside the assets folder.");
    return std::nullopt;
  }
  const std::string file = Resolve(path);
  if (file.empty()) return std::nullopt;
  std::string error;
  auto text = ReadWholeFile(file, &error);
  if (!text) Log::Error("Cannot read resource '" + file + "': " + error);
  // Editors on some systems start UTF-8 text with a byte-order mark; it is not part of the data.
  if (text && text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
  return text;
}

nlohmann::ordered_json Resources::LoadJson(const std::string& path) {
  const std::string file = Resolve(path);
  if (file.empty()) throw std::runtime_error("resource '" + path + "' not found in '" + Root() + "'");
  std::string error;
  const auto text = ReadWholeFile(file, &error);
  if (!text) throw std::runtime_error("cannot read resource '" + file + "': " + error);
  // JsonError is a runtime_error, as promised, and names the file and the place.
  return ParseOrderedJson(*text, file);
}

}  // namespace engine
