#pragma once
// Short on-screen messages, as the phone shows them: one at a time near the bottom of the screen,
// each for a fixed time (2 s short, 3.5 s long), later ones waiting their turn. The model lives
// here; the window host draws Current(), and headless runs and tests read History().
//
// Time is the World's real time since start, so toasts run on while the game is paused.

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Toast {
 public:
  enum class Length { Short, Long };
  static constexpr double ShortSeconds = 2.0;
  static constexpr double LongSeconds = 3.5;

  /// Queues `text`; it appears when the toasts before it are gone. Also written to the log.
  static void Show(const std::string& text, Length length = Length::Short);
  /// The message on screen now, or none.
  static std::optional<std::string> Current();
  /// The same, written over `out` (whose storage is reused); false, and `out` untouched, when none.
  static bool Current(std::string& out);
  /// Seconds the message on screen now stays there; 0 when none is on screen.
  static double CurrentTimeLeft();
  /// Messages on screen or waiting, the one on screen first.
  static std::vector<std::string> Queued();
  /// Every message shown since the last Clear, oldest first.
  static const std::vector<std::string>& History();
  /// Forgets the queue and the history.
  static void Clear();
};

}  // namespace engine
