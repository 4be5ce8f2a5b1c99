#pragma once
// The components of one object that implement a handler interface, as found by casting each of
// them: kept while the object and its component list stand (the handle and the components version
// it was found at), so a drag delivered on every frame does not cast every component again.

#include <array>
#include <cstdint>

#include "engine/core/GameObject.h"

namespace engine {

template <class H>
class FoundHandlers {
 public:
  /// Up to this many handlers are kept; an object with more is cast anew on every delivery.
  static constexpr uint32_t kMax = 8;

  /// Whether the list holds `go`'s handlers as its components stand now (finding them if not).
  bool For(const GameObject* go) {
    if (known_ && object_ == go->Handle() && version_ == go->ComponentsVersion()) return true;
    object_ = go->Handle();
    version_ = go->ComponentsVersion();
    count_ = 0;
    known_ = false;
    const auto& components = go->Components();
    for (uint32_t i = 0; i < components.size(); ++i) {
      auto* h = dynamic_cast<H*>(components[i].get());
      if (!h) continue;
      if (count_ == kMax) return false;
      found_[count_++] = {i, h};
    }
    known_ = true;
    return true;
  }
  struct Found {
    uint32_t index;  // in the object's component list
    H* handler;
  };
  const Found* begin() const { return found_.data(); }
  const Found* end() const { return found_.data() + count_; }
  /// The components version the list was found at.
  uint32_t Version() const { return version_; }

 private:
  ObjectHandle object_{};
  uint32_t version_ = 0;
  uint32_t count_ = 0;
  bool known_ = false;
  std::array<Found, kMax> found_{};
};

}  // namespace engine
