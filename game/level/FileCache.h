#pragma once
// What was made from data files, kept for the whole process and shared read-only by every run.
// Each value is kept with the text it was made from and served again only for that very text:
// the file is still read every time (cheap), and only the parse is saved, so a file changed on
// disk, however quickly or to the same size, is never served stale.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Kelvana {

template <class T>
class FileCache {
 public:
  /// The value `parse()` makes of `text`, the content of `path` now; shared while the text and
  /// `version` (what else the parse depends on) stay the same. A throw keeps nothing.
  template <class Parse>
  std::shared_ptr<const T> Get(const std::string& path, const std::string& text, std::uint64_t version, Parse&& parse) {
    {
      const std::lock_guard<std::mutex> lock(guard_);
      auto it = entries_.find(path);
      if (it != entries_.end() && it->second.version == version && it->second.text == text) return it->second.value;
    }
    // Parsed outside the lock, so one run's parse holds up no other run; two runs parsing the
    // same file at once both parse it, and the later copy is kept.
    auto value = std::make_shared<const T>(parse());
    const std::lock_guard<std::mutex> lock(guard_);
    entries_[path] = Entry{text, version, value};
    return value;
  }

 private:
  struct Entry {
    std::string text;
    std::uint64_t version = 0;
    std::shared_ptr<const T> value;
  };
  std::mutex guard_;
  std::map<std::string, Entry> entries_;
};

}  // namespace Kelvana
