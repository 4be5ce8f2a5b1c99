#include "game/runner/TrackPieces.h"

// Comes with the gates.
void GateController::LogicGate(ChildController*, Char2048*) {}
