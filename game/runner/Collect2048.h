#pragma once
// An idle fighter standing on the track until a squad member touches it; then it slides in beside
// that member, turns to run with the squad and becomes a member itself (its own Char2048 wakes).
//
// Idle → joining → member, once: a fighter that two members touch in the same step joins with the
// first of them only (the second finds it already joining).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/DataConfig.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine
class Char2048;
class PlayerController;

class Collect2048 : public engine::Behaviour {
 public:
  engine::Ref<Char2048> char2048;          // its member component, off until it joins
  engine::Ref<engine::GameObject> textGO1;  // label while idle
  engine::Ref<engine::GameObject> textGO2;  // label once it runs with the squad
  engine::Ref<engine::GameObject> Gun1, Gun2, Gun3, Sword;
  engine::Ref<engine::GameObject> skinTheme1, skinTheme2;
  engine::Ref<engine::Animator> animTheme1, animTheme2;
  engine::Ref<engine::Animator> charactorAnim;  // the one in use, chosen in the first frame

  static float timeAnim();
  static const ::DataConfig& dataConfig();
  static TypeTheme typeTheme();
  static TypeThemeChar typeThemeChar();
  static PlayerController* playerController();

  /// Still waiting on the track: a touch now makes it join.
  bool CanJoin() const { return !_joining; }

  /// Slides the fighter to one unit on the `multiply` side (+1 or −1) of `tf` over timeAnim, then
  /// runs `a`. Does nothing once the fighter is joining.
  void Anim2048(engine::Transform* tf, std::function<void()> a, int multiply);
  /// Hands the fighter to the squad `tf`: turns it to run and tags it as a member.
  void ChangeTo2048(engine::Transform* tf);

  void Start() override;
  void Update() override;

 private:
  void ChooseSkin();
  bool _joining = false;
  bool _handedOver = false;
};
