#include "engine/core/RunState.h"

#include <atomic>

namespace engine {

size_t detail::NextRunSlotId() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void RunState::MakeCurrent(RunState* run) {
  current_ = run;
  ObjectTable::current_ = run ? &run->objects_ : nullptr;
}

RunState::RunState() : previous_(current_) { MakeCurrent(this); }

RunState::~RunState() {
  // Slots go while this run is still current, so their destructors reach their own run. A slot
  // made during teardown is taken by a later round.
  RunState* outer = current_ == this ? previous_ : current_;
  MakeCurrent(this);
  while (!order_.empty()) {
    const size_t id = order_.back();
    order_.pop_back();
    std::unique_ptr<SlotBase> slot = std::move(slots_[id]);
    slot.reset();
  }
  MakeCurrent(outer);
}

RunState& RunState::Pending() {
  if (!pending_) pending_ = std::make_unique<RunState>();
  MakeCurrent(pending_.get());
  return *pending_;
}

std::unique_ptr<RunState> RunState::TakeForNewWorld() {
  if (pending_ && current_ == pending_.get() && !pending_->world_) return std::move(pending_);
  return std::make_unique<RunState>();
}

RunState::Scope::Scope(RunState& run) : previous_(current_) { MakeCurrent(&run); }
RunState::Scope::~Scope() { MakeCurrent(previous_); }

}  // namespace engine
