#pragma once
// The gift progress row of the win and lose screens: three circles on a bar, the last one a gift.

#include "engine/core/Transform.h"
#include "game/screens/GiftProgress.h"

namespace content::screens {

struct GiftRowParts {
  Kelvana::GiftCircles circles;
  engine::Image* bar = nullptr;
};

/// Builds the row centred at `y` below the top of `parent`.
GiftRowParts GiftRow(engine::Transform* parent, float y);

}  // namespace content::screens
