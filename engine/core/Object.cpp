/*
 * Gives each object a slot in the current run's table for its lifetime, reusing freed slots under
 * a new generation so that old handles stop resolving.
 */
#include "engine/core/Object.h"

#include <stdexcept>

namespace engine {

ObjectTable::ObjectTable() : slots_(1) {}

ObjectHandle ObjectTable::Register(Object* object) {
  if (!current_) throw std::logic_error("no run is current on this thread: objects exist only inside a run");
  auto& slots = current_->slots_;
  auto& free = current_->free_;
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
    // The free list never holds more than the table: growing it with the table keeps an
    // object's destruction from allocating mid-frame.
    if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
  }
  slots[index].object = object;
  ++current_->changes_;
  // Slot 5 first goes out as {5, 1}; freed and taken again, it comes back as {5, 2}.
  return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectHandle handle) {
  if (!current_) return;
  auto& slots = current_->slots_;
  if (handle.index == 0 || handle.index >= slots.size()) return;
  Slot& s = slots[handle.index];
  // A repeated call with one handle stops here, so its index can't enter the free list twice.
  if (s.generation != handle.generation) return;
  s.object = nullptr;
  ++current_->changes_;
  // Zero is never a live generation, so 4294967295 wraps to 1.
  if (++s.generation == 0) s.generation = 1;
  ++current_->departures_;
  current_->free_.push_back(handle.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  if (!current_) return n;
  for (const Slot& s : current_->slots_) n += s.object != nullptr;
  return n;
}

Object::Object() : handle_(ObjectTable::Register(this)) {}
Object::~Object() { ObjectTable::Unregister(handle_); }

}  // namespace engine
