#pragma once
// The merge tutorial of the first level: a level-2 shooter already standing on a board slot, an
// arrow bobbing over it and a hand sliding towards it from the slots on its left, where the
// squad's own shooters land at the goal. Dragging another level-2 shooter onto it ends the hints.

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class MergeChild;
class SlotFinish3;

namespace content {

/// The tutorial object under `finish`, its shooter on `slot` (taken from the board's free slots)
/// and handed `board`.
engine::GameObject* AddFinishTutorial(engine::Transform* finish, MergeChild* board, SlotFinish3* slot);

}  // namespace content
