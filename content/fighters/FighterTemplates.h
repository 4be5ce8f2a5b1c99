#pragma once
// The run's fighter templates: "Fighter", a squad member (tag "2048"), and "Recruit", an idle
// fighter waiting on the track (tag "Collect2048") whose member component stays off until it
// joins. Both carry the rig of FighterRig.h, the level number on the back, three firing points
// (straight ahead and 15° to either side for the spread pattern) and the coin pick-up effect.

class Char2048;

namespace content {

struct FighterModel;

/// Points `fighter` at the parts of `model`: its animated holder, both skins and their bodies
/// (the first skin shown).
void WearFighterModel(Char2048* fighter, const FighterModel& model);

/// Registers "Fighter" and "Recruit". Safe to call more than once.
void RegisterFighterTemplates();

}  // namespace content
