#pragma once
// A gate across the track. A squad member that runs through its trigger volume (tag "Gate") asks
// it to change the squad: double or halve that member's level, switch on a shot pattern for the
// whole squad, raise or lower the squad's fire rate, or add a member. The gate colours and labels
// itself in its first frame from the tuning's gate row of its kind, and may slide left and right.
//
// Which members reach LogicGate is the member's call (Char2048): no gate acts in the fast state,
// and a member that a level gate changed less than a second ago ignores level gates. The gate
// itself keeps the rest: the fire-rate and add-member gates act once and then switch their volume
// off; the others act for every member that passes.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "game/level/DataConfig.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
}  // namespace engine
class ChildController;
class Char2048;

class GateController : public engine::Behaviour {
 public:
  /// Seconds before a member changed by a level gate gets its contact volume back.
  static constexpr float kVolumeBackAfter = 0.2f;
  /// Seconds a member changed by a level gate ignores further level gates.
  static constexpr float kX2For = 1.0f;
  /// Shots per second the fire-rate gates add or take (their labels say 5).
  static constexpr int kFireRateStep = 2;

  engine::Ref<engine::BoxCollider> boxCollider;  // the trigger volume, tagged "Gate"
  TypeGate typeGate = TypeGate::Lvx2;
  engine::Ref<engine::MeshRenderer> rendererGate;   // the frame
  engine::Ref<engine::MeshRenderer> rendererGlass;  // the glass
  engine::TexturePtr gateColorUp, glassColorUp;      // look of a good gate
  engine::TexturePtr gateColorDown, glassColorDown;  // look of a bad gate
  engine::Ref<engine::SpriteRenderer> spriteRenderer;  // icon of the kind
  engine::Ref<engine::TextMesh> textEff;  // label; also the start of the floating text
  bool isMoving = false;                  // slides left and right
  engine::Ref<engine::TextMesh> fireRate;  // "+5" / "-5" label of the fire-rate gates
  engine::Color up{0.3f, 1.0f, 0.4f, 1};    // floating-text colour of a good gate
  engine::Color down{1.0f, 0.3f, 0.3f, 1};  // floating-text colour of a bad gate
  std::string textSp;                        // suffix of the floating text
  engine::Color col{1, 1, 1, 1};             // floating-text colour of this gate

  static const ::DataConfig& config();
  static float moveSpeed();
  static float maxX();

  /// Whether gates of `type` change a member's level (the kinds isX2 guards against).
  static bool IsLevelGate(TypeGate type);
  /// Whether gates of `type` look bad (red) rather than good.
  static bool IsDownGate(TypeGate type);

  /// Look, label and icon. Throws std::out_of_range, after the look is set, when the tuning has
  /// no row for the kind.
  void InitGate();
  /// Starts the endless sweep between −maxX and +maxX at a speed drawn once.
  void MovingLeftRight();
  /// Applies the gate to the squad because `char2048` ran into it.
  void LogicGate(ChildController* childController, Char2048* char2048);

  void Start() override;

 private:
  /// Textures, colour and the fire-rate label: what needs no tuning row.
  void SetLook();
  void LevelStep(Char2048* member, bool doubling);
  void ShowFloatingText() const;
};
