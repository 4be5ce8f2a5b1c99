// What the pointer hits in the 3D scene: the nearest collider through the main camera, triggers
// included, passing through layer 2.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRaycaster.h"
#include "engine/runtime/Runtime.h"

namespace engine::testing {
namespace {

TEST(PointerLayer, TheNearestHitSkipsLayerTwoAndCountsTriggers) {
  Runtime world;
  world.GetInput().SetScreenSize(1080, 1920);
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<Camera>();  // at the origin, looking along +z
  auto box = [](const char* name, float z, bool trigger, int layer) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, z});
    go->SetLayer(layer);
    go->AddComponent<BoxCollider>()->isTrigger = trigger;
    return go;
  };
  box("slot", 4, true, Physics::IgnoreRaycastLayer);
  GameObject* fighter = box("fighter", 8, true, 0);
  box("floor", 12, false, 0);
  world.Frame(1.0 / 60);

  SceneRaycaster raycaster;
  std::vector<RaycastResult> hits;
  raycaster.Raycast({540, 960}, hits);
  ASSERT_EQ(hits.size(), 1u) << "nearest hit only";
  EXPECT_EQ(hits[0].gameObject.Get(), fighter);
  EXPECT_NEAR(hits[0].worldPosition.z, 7.5f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
