#pragma once
// Marks the goal object of a finish area; no behaviour.

#include "engine/core/Component.h"

class Goal : public engine::Behaviour {};
