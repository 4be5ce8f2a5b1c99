#pragma once
// How a rewarded video ended. Callers grant a reward only for Watched.

namespace Kelvana {

enum class RewardedVideoState { Closed = 0, NotReady = 1, Failed = 2, Watched = 3 };

}  // namespace Kelvana
