#pragma once
// The pictures the tuning's gate rows name ("Icons/MultiShot", "Icons/CalendarUp", ...), drawn
// as shapes in the engine's icon set so sprite renderers show them by those names.

namespace content {

/// Registers the gate icons. Safe to call more than once.
void RegisterGateIcons();

}  // namespace content
