#include "content/finish/FinishTutorial.h"

#include "content/finish/BoardTemplates.h"
#include "content/level/PieceLook.h"
#include "content/screens/ScreenWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldCanvas.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/finish/TutorialInit.h"

namespace content {

using namespace engine;

namespace {

// The hand slides this far along x, ending over the tutorial shooter.
constexpr float kHandSlide = 2.85f;
constexpr float kHintHeight = 2.2f;

// A fat arrow pointing down, over the shooter's head. It bobs from 0 down to -0.5 on its own
// local y, so it hangs under a holder that stands over the shooter.
GameObject* Arrow(Transform* parent, const Vector3& at) {
  static const MeshPtr mesh = Mesh::Combine({
      {Mesh::Cylinder(0.12f, 0.5f, 12), Mesh::Place({0, 0.55f, 0}), {1, 1, 1, 1}},
      {Mesh::Cone(0.3f, 0.4f, 16), Mesh::Place({0, 0.2f, 0}, {180, 0, 0}), {1, 1, 1, 1}},
  });
  GameObject* holder = GameObject::Create("ArrowHolder", parent);
  holder->transform()->SetLocalPosition(at);
  GameObject* go = GameObject::Create("Arrow", holder->transform());
  Solid("Shape", mesh, Material::Create({1.0f, 0.84f, 0.2f, 1}, Material::Shader::Unlit), {0, 0, 0}, go->transform());
  go->AddComponent<TutorialArrow>();
  return go;
}

// Positions are local to the tutorial, which sits at the finish's origin.
// The hint's root stands a slide's length left of the shooter; its hand is a small upright canvas
// with the hand icon, which the hint moves along the root's x.
HandTut* Hand(Transform* parent, const Vector3& over) {
  GameObject* go = GameObject::Create("HandTut", parent);
  go->transform()->SetLocalPosition(over - Vector3(kHandSlide, 0, 0));
  GameObject* hand = GameObject::Create("Hand", go->transform());
  hand->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  hand->AddComponent<WorldCanvas>()->worldScale = 0.012f;
  Image* icon = screens::Icon("Icon", hand->transform(), {0.5f, 0.5f}, 100, {0, 0}, "hand");
  icon->raycastTarget = false;
  auto* hint = go->AddComponent<HandTut>();
  hint->hand = hand;
  return hint;
}

}  // namespace

GameObject* AddFinishTutorial(Transform* finish, MergeChild* board, SlotFinish3* slot) {
  GameObject* root = GameObject::Create("Tutorial", finish);
  // Built inactive: the tutorial's first frame must find its parts in place.
  root->SetActive(false);
  auto* tutorial = root->AddComponent<TutorialInit>();
  // In the finish's own space: the level moves the finish into place after building it.
  const Vector3 at = finish->InverseTransformPoint(slot->transform()->Position());
  GameObject* shooterGo = Templates::Instantiate(kBoardShooterTemplate, Json{{"level", 2}}, root->transform());
  shooterGo->transform()->SetLocalPosition(at + Vector3(0, 0.04f, 0));
  slot->SetBusy();
  tutorial->charFinish1 = shooterGo->GetComponent<CharFinish1>();
  tutorial->slotFinish3 = slot;
  // Nothing in the tutorial hands its shooter a board; without one it could not light its slot
  // or be let go off the board.
  tutorial->mergeChild = board;
  Arrow(root->transform(), at + Vector3(0, kHintHeight, 0));
  HandTut* hand = Hand(root->transform(), at + Vector3(0, kHintHeight - 0.6f, 0));
  tutorial->handTut = hand;
  auto* holder = root->AddComponent<Tutorial>();
  holder->hand = hand->gameObject();
  holder->tutorial = root;
  root->SetActive(true);
  return root;
}

}  // namespace content
