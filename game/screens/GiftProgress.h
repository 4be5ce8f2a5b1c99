#pragma once
// The row of gift circles and its bar, shared by the win and lose screens. The two count in
// different cycles (the win screen in fours with a chest on the last, the lose screen in threes),
// so each screen says which circles are reached and which is next.

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/screens/UnlockGiftCircle.h"

namespace Kelvana {

using GiftCircles = std::vector<engine::Ref<UnlockGiftCircle>>;

/// Marks circles 0..lastComplete complete (none for -1) and circle `next` next (none for -1);
/// positions past the end of the row are skipped. Sets the bar's fill to `fill`, capped at full.
void ShowGiftProgress(const GiftCircles& circles, engine::Image* bar, int lastComplete, int next, float fill);

/// `a` mod `n` in 0..n-1, also for a negative `a`.
int PositiveMod(int a, int n);

}  // namespace Kelvana
