/*
 * Registers a demo scene whose builder lays out a fogged track and fills it with one large baked
 * crowd. Registration only stores the builder; the scene's objects come into being when it runs.
 * It sets the fog first, since the camera's sky copies that colour, then places the slabs and
 * hands the crowd's options to BuildCrowd. The track's width and length constants size both the
 * scenery and the crowd, so the two stay matched.
 */
#include "content/crowddemo/CrowdDemo.h"

#include "content/crowddemo/Crowd.h"
#include "content/crowddemo/CrowdScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace content {

namespace {

using namespace engine;

constexpr int kRunners = 4000;
constexpr float kTrackWidth = 32;
constexpr float kTrackLength = 150;  // the runners' stream: they loop over this length

// The size becomes the object's scale, so all slabs share one box primitive and differ only in
// transform and material.
GameObject* Slab(const char* name, const Vector3& size, const Color& color, const Vector3& pos) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(size);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Primitive(Mesh::PrimitiveType::Box);
  r->sharedMaterial = Material::Toon(color, glm::mix(color, Color(1, 1, 1, 1), 0.5f), glm::mix(color, Color(0.3f, 0.28f, 0.55f, 1), 0.5f));
  return go;
}

void BuildCrowdDemo() {
  RenderSettings::Reset();
  RenderSettings& rs = RenderSettings::Current();
  rs.fogColor = {0.84f, 0.90f, 1.0f, 1};
  rs.fogStart = 40;
  rs.fogEnd = 120;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 16, -16});
  camGo->transform()->LookAt({0, 0, 22});
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 62;
  cam->skyTopColor = {0.50f, 0.62f, 1.0f, 1};
  // Horizon and lower sky take the fog colour, so distant track fades into the sky without a
  // visible edge.
  cam->skyHorizonColor = rs.fogColor;
  cam->skyBottomColor = rs.fogColor;

  // The track: a deck with a stripe down its middle and raised kerbs, on a grass field.
  Slab("Field", {200, 0.2f, 260}, {0.55f, 0.82f, 0.52f, 1}, {0, -0.35f, 100});
  Slab("Deck", {kTrackWidth + 2, 0.3f, 260}, {0.95f, 0.92f, 1.0f, 1}, {0, -0.15f, 100});
  for (float x : {-0.5f * kTrackWidth - 1.2f, 0.5f * kTrackWidth + 1.2f})
    Slab("Kerb", {1.2f, 0.8f, 260}, {1.0f, 0.52f, 0.70f, 1}, {x, 0.1f, 100});
  // Stripes start every 10 units from z = -10 to 240; each is 4 long, leaving gaps of 6.
  for (int i = 0; i < 26; ++i)
    Slab("Stripe", {0.5f, 0.02f, 4}, {0.80f, 0.76f, 0.98f, 1}, {0, 0.01f, -10.0f + 10.0f * static_cast<float>(i)});
  for (float x : {-0.25f * kTrackWidth, 0.25f * kTrackWidth})
    Slab("Lane", {0.3f, 0.02f, 260}, {0.86f, 0.83f, 1.0f, 1}, {x, 0.01f, 100});

  GameObject* crowd = GameObject::Create("Crowd");
  crowd->transform()->SetPosition({0, 0, -12});
  CrowdOptions o;
  o.count = kRunners;
  // 16 - 0.6 = 15.4, which keeps runners' centres inside the kerbs.
  o.halfWidth = 0.5f * kTrackWidth - 0.6f;
  // Equal to loopLength, so the starting places fill the whole loop.
  o.depth = kTrackLength;
  o.speed = 6;
  o.speedSpread = 1.2f;
  o.loopLength = kTrackLength;
  o.tints = {{1.0f, 0.55f, 0.55f, 1}, {0.55f, 0.75f, 1.0f, 1}, {1.0f, 0.85f, 0.45f, 1},
             {0.6f, 0.95f, 0.6f, 1},  {0.85f, 0.65f, 1.0f, 1}, {1.0f, 1.0f, 1.0f, 1}};
  // The baked flag keeps its default of true, so all runners draw one shared mesh.
  BuildCrowd(crowd->transform(), RunnerKit::Make(), o);
}

}  // namespace

// Has no once-guard of its own; RegisterAll calls it inside its call_once.
void RegisterCrowdDemo() {
  SceneAssets::Register("CrowdDemo", BuildCrowdDemo);
  RegisterCrowdScenes();
}

}  // namespace content
