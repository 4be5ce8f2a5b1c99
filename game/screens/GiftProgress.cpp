/*
 * Marks the reached circles and the next one, then fills the bar, skipping empty references.
 */
#include "game/screens/GiftProgress.h"

#include <algorithm>

namespace Kelvana {

void ShowGiftProgress(const GiftCircles& circles, engine::Image* bar, int lastComplete, int next, float fill) {
  const int n = static_cast<int>(circles.size());
  for (int i = 0; i <= lastComplete && i < n; ++i)
    if (UnlockGiftCircle* c = circles[static_cast<size_t>(i)].Get()) c->ShowComplete();
  if (next >= 0 && next < n)
    if (UnlockGiftCircle* c = circles[static_cast<size_t>(next)].Get()) c->ShowNext();
  if (bar) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

// In C++ the remainder takes the sign of a: -1 % 3 is -1, and adding 3 gives 2. n must be
// positive.
int PositiveMod(int a, int n) { return ((a % n) + n) % n; }

}  // namespace Kelvana
