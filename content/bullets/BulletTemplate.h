#pragma once
// "RunBullet": the projectile every shooter fires, with one skin per bullet theme. The bullet
// logic finds its skins by position: child 0 is the skin of the first theme (a glowing pellet),
// child 1 of the second (a short tracer), child 2 a group of sub-skins for the third (stars of
// several shapes). Each skin has a renderer and a trail; all start hidden.

namespace content {

/// Registers "RunBullet". Safe to call more than once.
void RegisterBulletTemplate();

}  // namespace content
