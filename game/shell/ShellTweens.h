#pragma once
// The shell's transition tweens (shield fades, popup animations, the loading icon and bar) carry
// this id. A game-wide stop spares it, so a screen change never waits for a fade that was killed.

namespace Kelvana {

inline constexpr int kShellTweenId = 0x5E11;

}  // namespace Kelvana
