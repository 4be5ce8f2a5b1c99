#include "game/finish/TutorialInit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/MergeChild.h"

void HandTut::Animation() {
  if (!hand) return;
  tweener = engine::Tweens::LocalMoveX(hand->transform(), 2.85f, 0.75f)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Yoyo);
}

void HandTut::Deactiv() {
  tweener.Kill();
  gameObject()->SetActive(false);
}

void TutorialArrow::AnimationArrow() {
  _tweener = engine::Tweens::LocalMoveY(transform(), -0.5f, 1).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

void TutorialArrow::Deactive() {
  _tweener.Kill();
  gameObject()->SetActive(false);
}

void TutorialInit::Start() {
  if (charFinish1) charFinish1->Init(2, 1, 1.0f, slotFinish3.Get(), mergeChild.Get());
  // Listed like every other shooter of the board, the tutorial shooter fights, is a target and is
  // saved when the fight starts; unlisted, the shooter of the first merge was gone at the next
  // level, and a board down to it alone counted as lost.
  if (charFinish1 && mergeChild) {
    auto& list = mergeChild->listCharFinish;
    const bool listed = std::any_of(list.begin(), list.end(), [this](const auto& u) { return u.Get() == charFinish1.Get(); });
    if (!listed) list.emplace_back(charFinish1.Get());
  }
  arrow = gameObject()->GetComponentInChildren<TutorialArrow>();
  currentLv = charFinish1 ? charFinish1->currentLevel : 0;
}

void TutorialInit::Update() {
  if (charFinish1 && charFinish1->currentLevel != currentLv) End();
}

void TutorialInit::OnDisable() { End(); }

void TutorialInit::End() {
  if (arrow) arrow->Deactive();
  if (handTut) handTut->Deactiv();
  SetEnabled(false);
}
