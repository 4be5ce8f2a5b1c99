#pragma once
// "RunFinish": the finish area at the end of every run level. Its root carries the finish
// controller and the merge board; under it lie the finish camera (off until the squad reaches
// the goal), the goal marker, the x0 marker, and the board's slots in rows across the deck.
//
// Every board has the same number of slots, so a board saved in one level fits the next.
// Slots are 1.5 units apart with trigger volumes 1.1 units wide: a unit standing on a slot is
// inside that slot's volume only, never a neighbour's.

namespace content {

inline constexpr int kBoardSlots = 12;

/// Registers "RunFinish". Safe to call more than once.
void RegisterFinishArea();

}  // namespace content
