#pragma once
// The merge tutorial of a finish area: one shooter on a slot, an arrow bobbing over it and a hand
// sliding toward it. The shooter starts at level 2; as soon as it has absorbed another shooter (its
// level changes) the hints go and the tutorial stops for the rest of the level. Hiding or
// destroying the tutorial ends it the same way.
//
// The tutorial shooter needs its board (mergeChild) from the level data; it is not one of the
// board's listed units, so it is neither saved nor targeted and does not keep a fight alive.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
}
class CharFinish1;
class Finish3Controller;
class MergeChild;
class SlotFinish3;

/// The hand hint: slides its hand to and fro along local x without end.
class HandTut : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> hand;
  engine::TweenHandle tweener;

  void Animation();
  /// Stops the slide and hides the hint.
  void Deactiv();
  void Start() override { Animation(); }
};

/// The arrow hint: bobs its own object up and down along local y without end.
class TutorialArrow : public engine::Behaviour {
 public:
  engine::TweenHandle _tweener;

  void AnimationArrow();
  /// Stops the bob and hides the arrow.
  void Deactive();
  void Start() override { AnimationArrow(); }
};

/// A plain holder of a hand and a tutorial object.
class Tutorial : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> hand, tutorial;
  engine::TweenHandle tweener1, tweener2;
};

class TutorialInit : public engine::Behaviour {
 public:
  engine::Ref<CharFinish1> charFinish1;
  engine::Ref<SlotFinish3> slotFinish3;
  engine::Ref<Finish3Controller> finish3Controller;  // read by no rule
  engine::Ref<TutorialArrow> arrow;  // replaced at the first frame by the first arrow below
  engine::Ref<HandTut> handTut;
  std::int32_t currentLv = 0;  // the shooter's level when the tutorial started
  engine::Ref<MergeChild> mergeChild;  // the board handed to the tutorial shooter (level data)

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void End();
};
