// The leak checker's tracer crashes in processes that have loaded the software GL driver (its
// rasteriser threads), which turns a passing offscreen render test into a failure that says
// nothing about our code. Test processes that never load the driver keep the leak check;
// AddressSanitizer's other checks stay on everywhere.

#include "engine/render/OffscreenContext.h"

extern "C" int __lsan_is_turned_off() { return engine::OffscreenContext::DriverLoaded() ? 1 : 0; }
