#pragma once
// The finish battle's templates, built on the squad's fighter model so that the board looks like
// the squad that walked onto it:
//   "BoardShooter"  a shooter on a board slot (tag "2048")
//   "BoardMelee"    a melee unit on a board slot (tag "Teammate"), one weapon per melee step
//   "BoardEnemy"    an enemy waiting at the finish (tag "Enemy"); level-file fields "level" and
//                   "type" (EnemyShoot or EnemyMelee)
//   "BoardDefender" a player-side fighter that fights in place (tag "2048"); placed as a level's
//                   piece (by "distance" and "offset" along the track, or "position"), field "level"
// Every one carries a bar over its head that shows its health once the fight is on.

namespace content {

/// The board units' template names. The squad (at the goal, and the shop) and the board (saved
/// and preset units) both build units by them; a board whose names drifted from the templates'
/// could not rebuild its saved units.
inline constexpr const char* kBoardShooterTemplate = "BoardShooter";
inline constexpr const char* kBoardMeleeTemplate = "BoardMelee";

/// The name the board fighters' animator controller is registered under.
inline constexpr const char* kBoardFighterController = "BoardFighter";

/// Registers the four templates. Safe to call more than once.
void RegisterBoardTemplates();

}  // namespace content
