/*
 * Builds three demo scenes that show the same running figure with and without a shared baked mesh.
 * Each scene factory sets up camera and ground, then creates a root whose component spawns bots
 * from a named template, or instantiates one bot directly. In the baked scene Awake finds or adds
 * the baker, Start gives it the model and hands its mesh to the bots, and Update bakes again.
 * Start relies on the baker that Awake stored.
 */
#include "content/crowddemo/CrowdScenes.h"

#include <mutex>

#include "content/crowddemo/RunnerModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseBaker.h"
#include "engine/render/RenderSettings.h"

namespace content {

using namespace engine;

namespace {

constexpr float kArea = 15;  // bots stand within ±kArea on x and z

}  // namespace

void RunningBot::Init(const std::shared_ptr<Mesh>& mesh) {
  // Bots from RunningBotModel leave meshFilter unset and draw their own parts, so Init would do
  // nothing on them.
  if (MeshRenderer* r = meshFilter.Get()) r->mesh = mesh;
}

void RunningBot::Start() {
  // Each from its own point of the stride, so the crowd does not run in step.
  if (Animator* a = animator.Get()) a->Play("Run", 0, Random::Value());
}

void RunningBot::Update() {
  countdown -= Time::DeltaTime();
  // Time past zero is dropped, not carried over: at -0.02 the next wait is still a full 2 to 5
  // seconds.
  if (countdown <= 0) countdown = Random::Range(2.0f, 5.0f);
}

void CrowdBase::MakeBots() {
  for (int i = 0; i < count; ++i) {
    GameObject* go = Templates::Instantiate(botPrefab, Json::object(), transform());
    go->transform()->SetLocalPosition({Random::Range(-kArea, kArea), 0, Random::Range(-kArea, kArea)});
    // An instance whose root has no RunningBot stays in the scene but is not listed, so Crowd
    // hands it no mesh.
    if (RunningBot* bot = go->GetComponent<RunningBot>()) bots.emplace_back(bot);
  }
}

const std::shared_ptr<Mesh>& Crowd::SharedMesh() const {
  // Returned by reference, so the empty fallback has to outlive the call.
  static const std::shared_ptr<Mesh> none;
  return _baker ? _baker->SharedMesh() : none;
}

void Crowd::Awake() {
  PoseBaker* baker = gameObject()->GetComponent<PoseBaker>();
  if (!baker) baker = gameObject()->AddComponent<PoseBaker>();
  baker->SetEnabled(false);  // baked from Update, once a frame
  _baker = baker;
}

void Crowd::Start() {
  _baker->model = skin;
  MakeBots();
  // The mesh is handed out once, so later bakes reach the bots only while the baker keeps writing
  // to this same mesh object.
  for (const auto& b : bots)
    if (RunningBot* bot = b.Get()) bot->Init(SharedMesh());
}

void Crowd::Update() {
  if (PoseBaker* b = _baker.Get()) b->Bake();
}

void CrowdUnoptimized::Start() { MakeBots(); }

namespace {

GameObject* StageCamera(const Vector3& at, const Vector3& lookAt) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition(at);
  cam->transform()->LookAt(lookAt);
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 55;
  c->skyTopColor = {0.50f, 0.62f, 1.0f, 1};
  c->skyHorizonColor = {0.86f, 0.90f, 1.0f, 1};
  c->skyBottomColor = {0.86f, 0.90f, 1.0f, 1};
  return cam;
}

void Ground(float size) {
  GameObject* go = GameObject::Create("Ground");
  // A box one unit high, scaled to 0.2 and centred at -0.1, has its top at y = 0, where the bots
  // are placed.
  go->transform()->SetLocalPosition({0, -0.1f, 0});
  go->transform()->SetLocalScale({size, 0.2f, size});
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Primitive(Mesh::PrimitiveType::Box);
  r->sharedMaterial = Material::Toon({0.62f, 0.84f, 0.58f, 1}, {0.8f, 0.95f, 0.75f, 1}, {0.4f, 0.55f, 0.5f, 1});
}

void BuildStage(float ground, const Vector3& cam, const Vector3& lookAt) {
  RenderSettings::Reset();
  StageCamera(cam, lookAt);
  Ground(ground);
}

MaterialPtr BotLook() { return Material::Toon({1, 1, 1, 1}, {1, 1, 1, 1}, {0.62f, 0.58f, 0.78f, 1}); }

}  // namespace

void RegisterCrowdScenes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A bot that shows a crowd's shared mesh.
    Templates::Register("RunningBot", [](const Json&, Transform* parent) {
      GameObject* go = GameObject::Create("RunningBot", parent);
      auto* r = go->AddComponent<MeshRenderer>();
      r->sharedMaterial = BotLook();
      go->AddComponent<RunningBot>()->meshFilter = r;
      return go;
    });
    // A bot with an animated model of its own: what the shared mesh saves.
    Templates::Register("RunningBotModel", [](const Json&, Transform* parent) {
      GameObject* go = GameObject::Create("RunningBot", parent);
      GameObject* model = CreateRunnerModel(go->transform(), RunnerKit::Make());
      // The animator sits on the model's root, one level below the bot, so the bot needs this
      // reference to start it.
      go->AddComponent<RunningBot>()->animator = model->GetComponent<Animator>();
      return go;
    });
    SceneAssets::Register("Crowd", [] {
      BuildStage(40, {0, 18, -30}, {0, 0, 2});
      GameObject* go = GameObject::Create("Crowd");
      auto* crowd = go->AddComponent<Crowd>();
      // botPrefab and skin are set after AddComponent; Crowd reads them in Start, so Awake must
      // not depend on them.
      crowd->botPrefab = "RunningBot";
      // The one animated model stands under the crowd, its own renderers switched off by the baker.
      crowd->skin = CreateRunnerModel(go->transform(), RunnerKit::Make())->transform();
    });
    SceneAssets::Register("CrowdUnoptimized", [] {
      BuildStage(40, {0, 18, -30}, {0, 0, 2});
      GameObject* go = GameObject::Create("CrowdUnoptimized");
      go->AddComponent<CrowdUnoptimized>()->botPrefab = "RunningBotModel";
    });
    SceneAssets::Register("RunningBot", [] {
      BuildStage(8, {0, 2.2f, -4.5f}, {0, 0.9f, 0});
      Templates::Instantiate("RunningBotModel");
    });
  });
}

}  // namespace content
