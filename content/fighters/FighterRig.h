#pragma once
// The low-poly fighter every squad member and idle fighter is built from: a model holder with
// the two skin sets (one per character theme), each with body, head, legs and weapon, animated
// by the "Fighter" controller.
//
// Model tree (paths the clips animate, from the model holder):
//   Model                      the animator; its local scale follows the fighter's level
//     Skin1 / Skin2            one skin set per character theme
//       Body                   torso, coloured by level (its renderer takes the level colours)
//       Body/Head
//       Body/Weapon
//       LegL, LegR

#include <string>

#include "engine/render/Mesh.h"

namespace engine {
struct AnimatorController;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace content {

/// The name the fighter controller is registered under.
inline constexpr const char* kFighterController = "Fighter";

/// The model under `parent`: the holder with its animator running the fighter controller.
struct FighterModel {
  engine::GameObject* holder = nullptr;
  engine::GameObject* skin1 = nullptr;
  engine::GameObject* skin2 = nullptr;
  engine::MeshRenderer* body1 = nullptr;
  engine::MeshRenderer* body2 = nullptr;
};
FighterModel BuildFighterModel(engine::Transform* parent, const engine::Color& color);

/// The fighter controller: states "Idle", "Run", "Run2", "Jump", "IdleCollect"; triggers
/// "IdleChar", "Jump", "Run2", "RunChar", "IdleCollect". Jump and Run2 switch the fighter's box
/// off while it is in the air ("OffBox", "OnBox").
engine::AnimatorController FighterController();

/// Registers the controller with the run's registry when it is not there yet.
void EnsureFighterController();

/// The colour of a fighter of `level` before the tuning's colours are applied.
engine::Color FighterColor(int level);

}  // namespace content
