#pragma once
// The analytics service's place in the framework. It has no members yet: nothing reports to it.

#include "game/shell/Singleton.h"

namespace Kelvana {

class Analytics : public Singleton<Analytics> {};

}  // namespace Kelvana
