#pragma once
// The plain track objects of a run, each with the tag the squad members react to and a trigger
// volume a member's box finds: "Money" (a coin stack), "Wall" (tag "Base": a wall that costs the
// member who runs into it and stops shots), "ArrowFast" and "ArrowSlow" (speed pads), "JumpPad" (tag "Jump"),
// "RunGoal" (tag "Goal": the finish line) and "RunMinorGoal" (tag "MinorGoal"). Their own
// behaviour, if any, comes with the track pieces' rules; here they are look, tag and volume.

namespace content {

/// Registers the track object templates. Safe to call more than once.
void RegisterTrackObjects();

}  // namespace content
