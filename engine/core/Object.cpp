#include "engine/core/Object.h"

namespace engine {

ObjectHandle ObjectTable::Register(Object* object) {
  auto& slots = slots_;
  auto& free = free_;
  if (slots.empty()) slots.emplace_back();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectHandle handle) {
  auto& slots = slots_;
  if (handle.index == 0 || handle.index >= slots.size()) return;
  Slot& s = slots[handle.index];
  if (s.generation != handle.generation) return;
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  ++departures_;
  free_.push_back(handle.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const Slot& s : slots_) n += s.object != nullptr;
  return n;
}

Object::Object() : handle_(ObjectTable::Register(this)) {}
Object::~Object() { ObjectTable::Unregister(handle_); }

}  // namespace engine
