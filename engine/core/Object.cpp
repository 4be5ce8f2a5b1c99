#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
  static std::vector<Slot> slots(1);  // slot 0 stays unused so a zero handle never resolves
  return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

ObjectHandle ObjectTable::Register(Object* object) {
  auto& slots = Slots();
  auto& free = FreeList();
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
  auto& slots = Slots();
  if (handle.index == 0 || handle.index >= slots.size()) return;
  Slot& s = slots[handle.index];
  if (s.generation != handle.generation) return;
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  FreeList().push_back(handle.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const Slot& s : Slots()) n += s.object != nullptr;
  return n;
}

Object::Object() : handle_(ObjectTable::Register(this)) {}
Object::~Object() { ObjectTable::Unregister(handle_); }

}  // namespace engine
