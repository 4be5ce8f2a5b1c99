// Stages that show the track pieces side by side on a strip of deck, for the screenshots in docs/:
// "PiecesShowcase/Bases", "PiecesShowcase/Fighters", "PiecesShowcase/Moving" and
// "PiecesShowcase/Break". They are not levels: nothing runs the squad's rules here.

#include <string>
#include <utility>

#include "content/level/PieceLook.h"
#include "content/track/PieceTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/runner/Collect2048.h"
#include "game/runner/MoneyBox.h"

namespace content::pieces {

using namespace engine;

namespace {

// Sets the light and fog, a camera at eye looking at target, and a deck with rails, and returns
// the transform the pieces are parented to. The camera is created outside that parent, so moving
// the stage would not carry it along.
Transform* Stage(const Vector3& eye, const Vector3& target, float width, float length) {
  RenderSettings::Reset();
  // Taken after Reset, so that the values set below start from the defaults and are not wiped by
  // it.
  RenderSettings& rs = RenderSettings::Current();
  rs.fogColor = {0.80f, 0.90f, 1.0f, 1};
  rs.fogStart = 40;
  rs.fogEnd = 140;
  rs.lightDirection = {0.45f, -0.8f, 0.4f};
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->skyTopColor = {0.33f, 0.62f, 1.0f, 1};
  // The horizon takes the fog's colour, so that the far end of the deck fades into the sky without
  // a visible edge.
  cam->skyHorizonColor = rs.fogColor;
  cam->skyBottomColor = {0.40f, 0.55f, 1.0f, 1};
  camGo->transform()->SetPosition(eye);
  camGo->transform()->LookAt(target);
  GameObject* stage = GameObject::Create("Stage");
  // The deck always begins at z = -6 and its top lies at y = 0, where the pieces stand. With
  // length 30 its centre is at z = 9 and it runs from -6 to 24.
  Solid("Deck", Mesh::Box({width, 0.4f, length}), Toon({0.93f, 0.92f, 1.0f, 1}), {0, -0.2f, 0.5f * length - 6}, stage->transform());
  for (float x : {-0.5f * width, 0.5f * width})
    Solid("Rail", Mesh::Box({0.3f, 0.5f, length}), Toon({0.55f, 0.7f, 1.0f, 1}), {x, 0.05f, 0.5f * length - 6}, stage->transform());
  return stage->transform();
}

// The position is set after the template has built the piece, so it replaces any position the
// template gave its root; it is relative to the stage.
GameObject* Place(const std::string& name, const Json& fields, const Vector3& at, Transform* stage) {
  GameObject* go = Templates::Instantiate(name, fields, stage);
  go->transform()->SetLocalPosition(at);
  return go;
}

void Caption(Transform* stage, const std::string& text, const Vector3& at) {
  TextMesh* t = Label(stage, text, at + Vector3{0, 0.3f, 0}, 0.42f);
  t->outlineColor = {0.15f, 0.12f, 0.3f, 1};
  // Pitched to lean back towards the camera, which looks down on the deck.
  t->transform()->SetLocalEulerAngles({20, 0, 0});
}

void BasesStage() {
  Transform* stage = Stage({0, 6.5f, -9}, {0, 0.8f, 4}, 14, 30);
  GameObject* normal = Place("Base", {{"hp", 12}, {"typeObtacles", "Normal"}}, {-4.5f, 0, 0}, stage);
  GameObject* fighter = Place("IdleFighter", {{"level", 4}, {"type", "Teammate"}, {"onBase", true}}, {0, 0, 0}, stage);
  // The fighter is a child of the stage, not of the base, so it is moved in world space on top of
  // it, replacing the position given to Place.
  fighter->transform()->SetPosition(normal->transform()->Position() + Vector3{0, 0.5f, 0});
  // The template returns a seat with the fighter under it. This lifts the fighter 0.7 above the
  // seat, which is itself 0.5 above the base's origin, 1.2 in all.
  fighter->GetComponentInChildren<Collect2048>(true)->transform()->SetLocalPosition({0, 0.7f, 0});
  Place("Base", {{"hp", 25}, {"typeObtacles", "Goal"}}, {-1.5f, 0, 0}, stage);
  Place("Base", {{"hp", 1500}, {"typeObtacles", "Enemy"}}, {1.5f, 0, 0}, stage);
  Place("MoneyBox", {{"hp", 20}}, {4.5f, 0, 0}, stage);
  Place("Obstacle", Json::object(), {-3, 0, 5}, stage);
  Place("Wall", {{"width", 4.0}}, {2.5f, 0, 5}, stage);
  Caption(stage, "Normal", {-4.5f, 0.1f, -1.4f});
  Caption(stage, "Goal", {-1.5f, 0.1f, -1.4f});
  Caption(stage, "Enemy", {1.5f, 0.1f, -1.4f});
  Caption(stage, "MoneyBox", {4.5f, 0.1f, -1.4f});
}

void FightersStage() {
  Transform* stage = Stage({0, 4.4f, -8.5f}, {0, 1.0f, 2}, 14, 24);
  const char* types[] = {"Player", "Teammate", "EnemyShoot", "EnemyMelee"};
  for (int skin = 0; skin < 2; ++skin)
    for (int i = 0; i < 4; ++i) {
      const float x = -4.2f + 2.8f * static_cast<float>(i);
      // Levels double along a row and the back row starts two doublings higher: 2, 4, 8, 16 in
      // front, then 8, 16, 32, 64.
      GameObject* go = Place("IdleFighter", {{"level", 2 << (i + 2 * skin)}, {"type", types[i]}}, {x, 0, skin * 3.5f}, stage);
      if (skin == 1) {
        // Outside a level the first character theme is chosen; this row shows the second set.
        auto* f = go->GetComponentInChildren<Collect2048>(true);
        std::swap(f->skinTheme1, f->skinTheme2);
      }
      // Both rows hold the same types in the same columns, so one row of captions serves both.
      if (skin == 0) Caption(stage, types[i], {x, 0.1f, -1.3f});
    }
}

void MovingStage() {
  Transform* stage = Stage({0, 5, -8}, {0, 0.8f, 4}, 8, 30);
  Place("Spikes", Json::object(), {0, 0, 0}, stage);
  // An unseen member steps on the plate a little after the start, so the blades spring.
  GameObject* feet = GameObject::Create("Feet", stage);
  feet->SetTag("2048");
  feet->transform()->SetLocalPosition({0, 0.5f, -8});
  feet->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  // Kinematic, so that only the tween moves it and gravity does not pull it down on the way.
  feet->AddComponent<Rigidbody>()->isKinematic = true;
  // It covers 6.5 units in one second. The plate's volume begins at z = -2.3, so the box's front
  // edge, 0.25 ahead of its centre, gets there after about 0.84 s. It stops at -1.5, on the plate
  // but short of the blades' volume, which begins at -0.45.
  Tweens::LocalMoveZ(feet->transform(), -1.5f, 1.0f).SetEase(Ease::Linear);
  Place("FoldingDoor", Json::object(), {0, 0, 7}, stage);
  Place("JumpPad", Json::object(), {0, 0, 12}, stage);
}

void BreakStage() {
  Transform* stage = Stage({0, 5, -8}, {0, 1.0f, 3}, 12, 24);
  Place("BaseDebris", Json::object(), {-2.2f, 0, 2}, stage);
  GameObject* box = Place("MoneyBox", {{"hp", 1}}, {2.2f, 0, 2}, stage);
  auto* money = box->GetComponent<MoneyBox>();
  // Nothing shoots here, so the broken look is set by hand: the object of the first renderer found
  // is hidden and the effect switched on. The effect must not sit under the hidden object, or it
  // would stay inactive with it.
  box->GetComponentInChildren<MeshRenderer>()->gameObject()->SetActive(false);
  money->eff->SetActive(true);
}

}  // namespace

// Only the builder functions are handed over here. They look templates up by name when they run,
// so every template they place, including Wall and JumpPad from the track objects, must be
// registered by then.
void RegisterShowcase() {
  SceneAssets::Register("PiecesShowcase/Bases", BasesStage);
  SceneAssets::Register("PiecesShowcase/Fighters", FightersStage);
  SceneAssets::Register("PiecesShowcase/Moving", MovingStage);
  SceneAssets::Register("PiecesShowcase/Break", BreakStage);
}

}  // namespace content::pieces
