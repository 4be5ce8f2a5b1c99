#pragma once
// The bases of every screen: full-screen layers (Scene) and popups (Popup). A screen that plays
// its own in or out animation must report its end to the SceneManager exactly once
// (OnSceneAnimatedIn / OnSceneAnimatedOut); until then the manager starts nothing else.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/shell/SceneID.h"

namespace Kelvana {

class PopupAnimation;

class SceneBase : public engine::Behaviour {
 public:
  /// Set by the SceneManager when it adopts the screen.
  SceneID ID() const { return _id; }
  void SetID(SceneID id) { _id = id; }

  /// The back key reached this screen (it is the topmost). Default: ignored.
  virtual void OnBackButtonPressed() {}
  /// Default: appears at once.
  virtual void AnimateIn();
  /// Default: disappears at once.
  virtual void AnimateOut();

 private:
  SceneID _id = SceneID::GameManager;
};

/// A full-screen layer.
class Scene : public SceneBase {};

/// A screen stacked above the scenes, behind the popup shield.
class Popup : public SceneBase {
 public:
  /// Plays the popup in and out; may be empty (the popup then appears and goes at once).
  engine::Ref<PopupAnimation> animation;

  void AnimateIn() override;
  void AnimateOut() override;
};

}  // namespace Kelvana
