#pragma once
// A list of callbacks raised together (a button's click, a notification). Listeners are called
// in the order added; one that is removed while the list is raised is not called afterwards.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class EventList {
 public:
  using Fn = std::function<void(Args...)>;
  /// Adds a listener and returns its id for RemoveListener.
  int AddListener(Fn fn) {
    entries_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    for (auto& e : entries_)
      if (e.id == id) e.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.fn = nullptr;
  }
  int Count() const {
    int n = 0;
    for (const auto& e : entries_) n += e.fn != nullptr;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i)
      if (entries_[i].fn) {
        Fn copy = entries_[i].fn;  // the listener may remove itself
        copy(args...);
      }
    if (--depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
