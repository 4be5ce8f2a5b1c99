#pragma once
// A destructible base on the track. Shots count its hit points down on a 3D label and punch it;
// when they run out it breaks and drops what it carried: an idle fighter that the squad can then
// collect (Normal), money (Goal), or nothing (Enemy). A member that runs into it dies (the
// member's rule, by the tag "Base").
//
// It breaks once: the hit that takes it to 0 or below hides it, and a hidden base takes no more
// hits, however many bullets reach it in the same step.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/level/DataConfig.h"

namespace engine {
class Collider;
class GameObject;
class TextMesh;
}  // namespace engine
class Bullet;
class Collect2048;

/// What a base releases when it breaks.
enum class TypeObtacles : std::int32_t { Normal = 0, Goal = 1, Enemy = 2 };

class BaseController : public engine::Behaviour {
 public:
  /// Seconds a released fighter or money takes to drop onto the track.
  static constexpr float DropTime = 0.2f;

  TypeObtacles typeObtacles = TypeObtacles::Normal;
  int hp = 0;
  engine::Ref<engine::TextMesh> textMesh;   // shows hp in short form
  engine::Ref<Collect2048> collect2048;     // the idle fighter on a Normal base
  engine::Ref<engine::GameObject> money;    // the money on a Goal base
  engine::Ref<engine::GameObject> baseGO;   // the visible base, punched on every hit
  engine::TweenHandle tween;                // the running punch
  bool complete = false;  // no punch running; false until Init, so a base never set up never punches

  static const ::DataConfig& dataConfig();

  void Init(int _hp);
  void OnTriggerEnter(engine::Collider* other) override;

  /// Broken and hidden for good.
  bool Broken() const { return _broken; }

 private:
  void Hit(Bullet& bullet);
  void Punch();
  void Break();
  void ShowHp();
  bool _broken = false;
};

const char* ToString(TypeObtacles type);
