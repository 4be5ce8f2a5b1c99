#pragma once
// The track pieces a level file places, with their rules attached:
//   "Base"        a destructible base (tag "Base") with its hit points on a label; Normal bases
//                 carry an idle fighter (the level's "collect2048"), Goal bases money;
//   "MoneyBox"    a box that pays coins when shot down (trigger volumes only);
//   "Obstacle"    a turning drum that stops every shot and never breaks;
//   "IdleFighter" a fighter waiting to join, armed by its type, in both character skins;
//   "FoldingDoor" a leaf across the track that swings shut and open on its own (tag "Base");
//   "Spikes"      blades (tag "Base") that start springing once a member steps on the plate;
//   "BaseDebris"  what is left where a base breaks: dust and chunks flung apart.

namespace content {

/// Registers the piece templates (and the fighter and effect templates they are built from).
/// Safe to call more than once.
void RegisterTrackPieces();

namespace pieces {
// One registration per file, called by RegisterTrackPieces.
void RegisterBases();
void RegisterIdleFighter();
void RegisterMovingPieces();
void RegisterPieceEffects();
void RegisterShowcase();
}  // namespace pieces

}  // namespace content
