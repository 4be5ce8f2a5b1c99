#pragma once
// How the win and lose screens leave a level: an opaque shield comes up, then the gameplay scene
// reloads and the screen and the money display close. The reloaded gameplay scene opens a fresh
// home screen and money display of its own.

#include "game/shell/SceneID.h"

namespace Kelvana {

/// With `stopTweens` every running tween and delayed call is stopped, without completing, once the
/// shield is up; the shell's own transition tweens are spared, so the queued screen changes never
/// wait for a fade that was killed.
void LeaveLevel(SceneID screen, bool stopTweens);

}  // namespace Kelvana
