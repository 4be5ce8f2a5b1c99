#include "content/finish/FinishArea.h"

#include <mutex>
#include <vector>

#include "content/finish/BoardFingerGate.h"
#include "content/finish/BoardTemplates.h"
#include "content/finish/FinishTutorial.h"
#include "content/level/PieceLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/VirtualCamera.h"
#include "game/finish/FinishController.h"
#include "game/finish/Goal.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/services/Profile.h"

namespace content {

using namespace engine;

namespace {

constexpr int kIgnoreRaycastLayer = 2;
constexpr int kColumns = 4;
constexpr float kSpacing = 1.5f;
constexpr float kTrigger = 1.1f;
constexpr float kHalfFootprint = 0.7f;
// The deck is 11 units wide: every fighter standing on it keeps |x| well below the edge test.
constexpr float kDeckWidth = 11.0f;
constexpr float kDeckDepth = 18.0f;
// Fighters walk the deck inside the rails, keeping a body's width from them.
constexpr float kRailInset = 0.5f;
// The first level teaches the first merge on this slot of the front row, right of the middle.
constexpr int kTutorialSlot = 2;

// The tutorial's slot: its own, unless a board saved from an earlier try of the level wants it
// back; then the last slot no saved unit names.
int TutorialSlot() {
  std::vector<bool> taken(kBoardSlots, false);
  auto mark = [&taken](const auto& list) {
    if (!list) return;
    for (const auto& u : *list)
      if (u.indexSlot >= 0 && u.indexSlot < kBoardSlots) taken[static_cast<size_t>(u.indexSlot)] = true;
  };
  mark(Kelvana::Profile::ListSaveShotData());
  mark(Kelvana::Profile::ListSaveTeammateData());
  if (!taken[kTutorialSlot]) return kTutorialSlot;
  for (int i = kBoardSlots - 1; i >= 0; --i)
    if (!taken[static_cast<size_t>(i)]) return i;
  return -1;
}

Transform* Marker(const char* name, Transform* parent, const Vector3& pos) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  return go->transform();
}

SlotFinish3* Slot(int index, const Vector3& pos, Transform* parent) {
  GameObject* go = Solid("SlotFinish3", Mesh::SharedBox({1.3f, 0.06f, 1.3f}), Toon({0.62f, 0.80f, 1.0f, 1}), pos, parent);
  go->SetTag("Slot");
  go->SetLayer(kIgnoreRaycastLayer);
  auto* slot = go->AddComponent<SlotFinish3>();
  slot->index = index;
  auto* box = go->AddComponent<BoxCollider>();
  box->center = {0, 0.5f, 0};
  box->size = {kTrigger, 1.0f, kTrigger};
  box->isTrigger = true;
  slot->boxCollider = box;
  GameObject* vfx = Solid("Highlight", Mesh::SharedBox({1.42f, 0.04f, 1.42f}), Material::Create({0.4f, 1.0f, 0.5f, 1}, Material::Shader::Unlit),
                          {0, 0.05f, 0}, go->transform());
  vfx->SetActive(false);
  slot->vfx = vfx;
  slot->bounderXMin = Marker("bounderXMin", go->transform(), {-kHalfFootprint, 0, 0});
  slot->bounderXMax = Marker("bounderXMax", go->transform(), {kHalfFootprint, 0, 0});
  slot->bounderZMin = Marker("bounderZMin", go->transform(), {0, 0, -kHalfFootprint});
  slot->bounderZMax = Marker("bounderZMax", go->transform(), {0, 0, kHalfFootprint});
  return slot;
}

GameObject* BuildFinish(Transform* parent) {
  GameObject* go = GameObject::Create("Finish", parent);
  Solid("Deck", Mesh::SharedBox({kDeckWidth, 0.3f, kDeckDepth}), Toon({0.98f, 0.95f, 1.0f, 1}), {0, -0.15f, 0.5f * kDeckDepth - 2}, go->transform());
  for (float x : {-0.5f * kDeckWidth, 0.5f * kDeckWidth})
    Solid("Rail", Mesh::SharedBox({0.4f, 0.5f, kDeckDepth}), Toon({1.0f, 0.52f, 0.70f, 1}), {x, 0.1f, 0.5f * kDeckDepth - 2}, go->transform());
  const Vector2 boardSize{kColumns * kSpacing + 0.6f, 3 * kSpacing + 0.6f};
  const float boardZ = 2.5f + kSpacing;
  Solid("Board", Mesh::SharedBox({boardSize.x, 0.05f, boardSize.y}), Toon({0.40f, 0.50f, 0.95f, 1}), {0, 0.02f, boardZ}, go->transform());

  // The fight's walkable ground: the deck between the rails. The board lies flat on the deck and
  // is walked over; nothing stands on the deck to walk round.
  go->AddComponent<NavMeshSurface>()->AddRect({0, 0.5f * kDeckDepth - 2}, {kDeckWidth - 2 * kRailInset, kDeckDepth});

  go->AddComponent<BoardFingerGate>();

  auto* board = go->AddComponent<MergeChild>();
  // The units a saved board is rebuilt from: the same ones the shop sells.
  board->prefabCharFinish1 = kBoardShooterTemplate;
  board->prefabMeleeFinish1 = kBoardMeleeTemplate;
  // The board's edges: a unit let go past them goes back where it was picked up.
  board->bounderXMin = Marker("bounderXMin", go->transform(), {-0.5f * boardSize.x, 0, boardZ});
  board->bounderXMax = Marker("bounderXMax", go->transform(), {0.5f * boardSize.x, 0, boardZ});
  board->bounderZMin = Marker("bounderZMin", go->transform(), {0, 0, boardZ - 0.5f * boardSize.y});
  board->bounderZMax = Marker("bounderZMax", go->transform(), {0, 0, boardZ + 0.5f * boardSize.y});
  GameObject* slots = GameObject::Create("Slots", go->transform());
  slots->transform()->SetLocalPosition({0, 0.05f, 2.5f});
  for (int i = 0; i < kBoardSlots; ++i) {
    const float x = (static_cast<float>(i % kColumns) - 0.5f * (kColumns - 1)) * kSpacing;
    const float z = static_cast<float>(i / kColumns) * kSpacing;
    SlotFinish3* s = Slot(i, {x, 0, z}, slots->transform());
    board->mergeChild.emplace_back(s);
    board->freeList.emplace_back(s);
  }

  if (Kelvana::Profile::Level() == 1)
    if (const int slot = TutorialSlot(); slot >= 0) AddFinishTutorial(go->transform(), board, board->mergeChild[static_cast<size_t>(slot)].Get());

  auto* finish = go->AddComponent<FinishController>();
  GameObject* cam = GameObject::Create("FinishCam", go->transform());
  auto* vcam = cam->AddComponent<VirtualCamera>();
  vcam->priority = 30;
  vcam->binding = VirtualCamera::Binding::WorldSpace;
  vcam->lookAt = Marker("CamTarget", go->transform(), {0, 0, 5.0f});
  cam->transform()->SetLocalPosition({0, 11.0f, -4.5f});
  vcam->fieldOfView = 55;
  cam->SetActive(false);
  finish->cam2 = cam;
  GameObject* goal = GameObject::Create("Goal", go->transform());
  goal->AddComponent<Goal>();
  finish->goal = goal;
  GameObject* x0 = Solid("x0", Mesh::SharedBox({2.2f, 0.05f, 0.6f}), Material::Create({1.0f, 0.85f, 0.25f, 1}, Material::Shader::Unlit),
                         {0, 0.03f, 0.6f}, go->transform());
  finish->x0 = x0;
  return go;
}

}  // namespace

void RegisterFinishArea() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    Templates::Register("RunFinish", [](const Json&, Transform* parent) { return BuildFinish(parent); },
                        {{{"slots", TemplateFieldKind::Integer, kBoardSlots, kBoardSlots}}});
  });
}

}  // namespace content
