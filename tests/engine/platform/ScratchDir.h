#pragma once
// A fresh folder under the system's temporary folder for one test, removed when it ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::testing {

/// A folder below `base` whose path is exactly `length` characters long (made of long names).
/// Near the system's path limit, a file in it can be read and written while a longer name beside
/// it cannot be made: the way to make a rename fail, even for root.
inline std::filesystem::path DeepFolderBelow(const std::filesystem::path& base, size_t length) {
  std::string deep = base.string();
  EXPECT_LT(deep.size() + 2, length);
  while (deep.size() < length) {
    const size_t left = length - deep.size() - 1;  // after the slash
    // Never leave a remainder too short for a name of its own.
    const size_t part = left > 200 ? (left - 200 < 2 ? 100 : 200) : left;
    deep += "/" + std::string(part, 'd');
  }
  std::filesystem::create_directories(deep);
  return deep;
}

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("kelvana-" + tag + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "x"));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  /// Writes a file (and its folders) below the scratch folder.
  void Write(const std::string& name, const std::string& bytes) const {
    const auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  /// A folder below the scratch folder whose path is exactly `length` characters long.
  std::filesystem::path DeepFolder(size_t length) const { return DeepFolderBelow(path_, length); }
  /// Names of the entries of a folder below it ("" for the scratch folder itself), sorted.
  std::vector<std::string> List(const std::string& sub = "") const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_ / sub)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing
