#pragma once
// The Theme4 horde's templates:
//  - "HordeSpawner": the spawner (EnemyTheme4) with its own track follower (speed 0 until the
//    squad has pulled away) and the one animated runner model whose pose every runner shows. A
//    level places it on the track and gives its start delay ("delay", seconds) and its cap
//    ("mountEnemy", runners alive at once).
//  - "HordeRunner": one runner (EnemyControllerTheme4): the shared mesh, a trigger volume tagged
//    "Base", so a member that it reaches dies and it vanishes, facing +z, the way the squad runs,
//    so the horde chases the squad from behind.
//
// Authoring: place the spawner no more than 25 units ahead of where the squad starts (the start
// of the track is right): a spawner that the squad has not yet passed would release its runners
// ahead of the squad, running away from it.

namespace content {

/// Registers "HordeSpawner" and "HordeRunner". Safe to call more than once.
void RegisterHordeTemplates();

}  // namespace content
