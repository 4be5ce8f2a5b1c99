#pragma once
// The "Gate" template a level file places across the track: a frame and a glass pane whose
// textures the gate switches between a good (blue) and a bad (red) look, the icon of its kind,
// its label, the "+5"/"-5" label of the fire-rate gates, and its trigger volume tagged "Gate".
// Fields: `typeGate` (a gate kind's name, required) and `isMoving` (slides left and right).

namespace content {

/// Registers the gate template and the gate icons. Safe to call more than once.
void RegisterGateTemplate();

}  // namespace content
