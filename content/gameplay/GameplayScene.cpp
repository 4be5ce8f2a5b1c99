#include "content/gameplay/GameplayScene.h"

#include <mutex>

#include "content/bullets/BulletTemplate.h"
#include "content/effects/Effects.h"
#include "content/fighters/FighterTemplates.h"
#include "content/finish/BoardTemplates.h"
#include "content/finish/FinishArea.h"
#include "content/gameplay/DragStartRelay.h"
#include "content/gameplay/RunLevels.h"
#include "content/screens/ScreenWidgets.h"
#include "content/track/TrackObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VirtualCamera.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/level/CanvasController.h"
#include "game/level/Gameplay.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/ChildController.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerController.h"
#include "game/screens/TextEffectCanvas.h"

namespace content {

using namespace engine;

namespace {

// Bullets meet receivers but never each other: hundreds are in flight at once.
constexpr int kProjectileLayer = 8;
// The steering canvas lies under every screen.
constexpr int kGameplayCanvasOrder = -10;

void LookAndLight(Transform* parent) {
  RenderSettings::Reset();
  RenderSettings& rs = RenderSettings::Current();
  rs.fogColor = {0.80f, 0.90f, 1.0f, 1};
  rs.fogStart = 35;
  rs.fogEnd = 120;
  rs.lightDirection = {0.45f, -0.8f, 0.4f};

  GameObject* camGo = GameObject::Create("Main Camera", parent);
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 58;
  cam->skyTopColor = {0.33f, 0.62f, 1.0f, 1};
  cam->skyHorizonColor = rs.fogColor;
  cam->skyBottomColor = {0.40f, 0.55f, 1.0f, 1};
  camGo->AddComponent<CameraBrain>();
}

GameObject* FollowCamera(const char* name, Transform* parent, Transform* target, const Vector3& offset) {
  GameObject* go = GameObject::Create(name, parent);
  auto* vcam = go->AddComponent<VirtualCamera>();
  vcam->follow = target;
  vcam->lookAt = target;
  vcam->followOffset = offset;
  vcam->followDamping = 0.15f;
  vcam->fieldOfView = 58;
  vcam->priority = 20;
  return go;
}

// The runner: follower (speed 0 until the run starts) and the squad under it. The squad's first
// child is the camera's look-at point, which the squad keeps on the row's centre.
PlayerController* BuildRunner(Transform* parent) {
  GameObject* go = GameObject::Create("PlayerController", parent);
  auto* follower = go->AddComponent<SplineFollower>();
  follower->speed = 0;
  auto* runner = go->AddComponent<PlayerController>();
  GameObject* squadGo = GameObject::Create("ChildController", go->transform());
  auto* squad = squadGo->AddComponent<ChildController>();
  squad->prefabChar = "Fighter";
  squad->prefabCharFinish1 = kBoardShooterTemplate;
  squad->prefabMeleeFinish1 = kBoardMeleeTemplate;
  Transform* lookAt = GameObject::Create("CamLookAt", squadGo->transform())->transform();
  lookAt->SetLocalPosition({0, 0, 1.5f});
  squad->camLookAt = lookAt;
  runner->childController = squad;
  GameObject* cam1 = FollowCamera("CM Run", go->transform(), lookAt, {0, 11.0f, -12.0f});
  // Theme 4 runs towards the camera: it watches the squad from ahead.
  GameObject* cam2 = FollowCamera("CM Front", go->transform(), lookAt, {0, 11.0f, 12.0f});
  cam2->SetActive(false);
  runner->cam1 = cam1;
  runner->cam2 = cam2;
  runner->cm = cam1->GetComponent<VirtualCamera>();
  return runner;
}

/// A round corner button with an icon, above the steering panel.
engine::Button* CornerButton(const char* name, Transform* parent, engine::Vector2 pos, const char* icon) {
  namespace ui = content::screens;
  Image* disc = ui::Panel(name, parent, {1, 1}, {120, 120}, pos, ui::palette::kPanel, Image::Shape::Circle, 60, true);
  ui::Icon("Icon", disc->transform(), {0.5f, 0.5f}, 72, {0, 0}, icon);
  return disc->gameObject()->AddComponent<engine::Button>();
}

FixedTouchField* BuildCanvas(Transform* parent, Kelvana::Gameplay* gameplay) {
  GameObject* canvasGo = GameObject::Create("GameplayCanvas", parent);
  canvasGo->AddComponent<RectTransform>()->Stretch();
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = kGameplayCanvasOrder;
  GameObject* panel = GameObject::Create("TouchField", canvasGo->transform());
  panel->AddComponent<RectTransform>()->Stretch();
  panel->AddComponent<Image>()->color = {1, 1, 1, 0};  // invisible, but it takes the finger
  panel->AddComponent<Kelvana::CanvasController>();
  panel->AddComponent<DragStartRelay>();
  auto* field = panel->AddComponent<FixedTouchField>();
  // Later siblings take presses first, so these sit over the panel in the free top-right corner.
  gameplay->settingButton = CornerButton("SettingButton", canvasGo->transform(), {-90, -240}, "gear");
  gameplay->giftCodeButton = CornerButton("GiftCodeButton", canvasGo->transform(), {-90, -380}, "gift");
  // The gates' floating text, over the squad; it pops and hides itself once shown.
  Label* gateText = content::screens::Text("TextEffCanvas", canvasGo->transform(), {0.5f, 0.5f}, {900, 140}, {0, 260}, "", 92,
                                           {1, 1, 1, 1}, {0.1f, 0.08f, 0.25f, 1}, 6);
  gateText->gameObject()->AddComponent<Kelvana::TextEffectCanvas>();
  gateText->gameObject()->SetActive(false);
  if (PlayerController* runner = gameplay->playerController.Get()) runner->textEffCanvas = gateText;
  return field;
}

void BuildGameplay() {
  RegisterRunLevels();
  Physics::IgnoreLayerCollision(kProjectileLayer, kProjectileLayer);

  // The one root: the scene manager adopts the screen's object and lets the rest of the asset go,
  // so everything of the scene hangs under it. It comes first, so that its first frame (which
  // builds the level) comes before the squad's.
  GameObject* go = GameObject::Create("Gameplay");
  // The manager hangs its screens under its canvas: stretched over it and pivoted at its centre,
  // the world's origin stays where the canvas has its own, and the steering panel below gets
  // the whole screen.
  go->AddComponent<RectTransform>()->Stretch();
  auto* gameplay = go->AddComponent<Kelvana::Gameplay>();
  gameplay->needLoad = true;
  LookAndLight(go->transform());

  GameObject* pools = GameObject::Create("BulletPool", go->transform());
  auto* pool = pools->AddComponent<BulletPool>();
  pool->prefab = "RunBullet";
  pool->prefabEff = "HitEffect";

  gameplay->playerController = BuildRunner(go->transform());
  gameplay->touchField = BuildCanvas(go->transform(), gameplay);
}

}  // namespace

void RegisterGameplay() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterFighterTemplates();
    RegisterBulletTemplate();
    RegisterEffects();
    RegisterTrackObjects();
    RegisterFinishArea();
    SceneAssets::Register("Gameplay", BuildGameplay);
  });
}

}  // namespace content
