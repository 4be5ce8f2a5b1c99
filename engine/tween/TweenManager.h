#pragma once
// CONTRACT STUB: the tween library replaces this file. The World owns one TweenManager and calls
// Update once per frame in its tween step, and Clear at shutdown.

namespace engine {

class TweenManager {
 public:
  /// Advances scaled tweens by `scaledDt` and real-time ones by `unscaledDt`.
  void Update(float /*scaledDt*/, float /*unscaledDt*/) {}
  /// Drops every tween without running callbacks.
  void Clear() {}
};

}  // namespace engine
