#pragma once
// A list of callbacks raised together (a button's click, a notification). Listeners are called
// in the order added; one that is removed while the list is raised is not called afterwards, and
// one added while it is raised waits for the next time.

#include <deque>
#include <functional>
#include <utility>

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
      if (e.id == id) e.removed = true;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.removed = true;
    Compact();
  }
  int Count() const {
    int n = 0;
    for (const auto& e : entries_) n += !e.removed && e.fn != nullptr;
    return n;
  }
  void Invoke(Args... args) {
    // Listeners are called in place, never copied (a copy of a large callable allocates, and
    // lists are raised during frames): a deque keeps every entry where it is while listeners are
    // added, and removal waits until the list is no longer being raised.
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (!e.removed && e.fn) e.fn(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    Fn fn;
    bool removed = false;
  };
  void Compact() {
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }
  std::deque<Entry> entries_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
