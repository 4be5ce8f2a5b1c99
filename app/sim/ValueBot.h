#pragma once
// The value bot's steering: it reads the squad and the pieces ahead (their places, kinds and, for
// gates, what they would do to the members that pass) and moves the row to where the squad gains
// most: level gates on members that then equal a neighbour, never a halving gate, shots lined up
// on bases and money boxes, idle fighters collected, walls and unbroken bases dodged.

#include <memory>

#include "app/sim/Bot.h"

namespace app::sim {

std::unique_ptr<Steering> MakeValueSteering();

}  // namespace app::sim
