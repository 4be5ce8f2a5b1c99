/*
 * Supplies the default transitions, which report their end within the call itself; a popup hands
 * over to its PopupAnimation when it has one.
 */
#include "game/shell/SceneBase.h"

#include "game/shell/PopupAnimation.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

void SceneBase::AnimateIn() { SceneManager::OnSceneAnimatedIn(this); }

void SceneBase::AnimateOut() { SceneManager::OnSceneAnimatedOut(this); }

void Popup::AnimateIn() {
  if (PopupAnimation* a = animation.Get()) a->AnimateIn();
  else SceneManager::OnSceneAnimatedIn(this);
}

void Popup::AnimateOut() {
  if (PopupAnimation* a = animation.Get()) a->AnimateOut();
  else SceneManager::OnSceneAnimatedOut(this);
}

}  // namespace Kelvana
