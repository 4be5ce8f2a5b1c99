#include "content/finish/HealthBar.h"

#include <algorithm>

#include "content/level/PieceLook.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/finish/BoardUnit.h"
#include "game/runner/Char2048.h"

namespace content {

using namespace engine;

float HealthBar::Share() const {
  float now = 0, start = 0;
  if (unit) {
    now = unit->currentHealth;
    start = unit->startHealth;
  } else if (fighter) {
    now = fighter->currentHealth;
    start = fighter->startHealth;
  }
  if (start <= 0) return 1;
  return std::clamp(now / start, 0.0f, 1.0f);
}

void HealthBar::LateUpdate() {
  // Fighters turn to face their targets; the bar keeps reading left to right for the camera.
  transform()->SetRotation(math::Identity());
  if (!fill) return;
  const float share = Share();
  fill->SetLocalScale({std::max(share, 0.001f), 1, 1});
  fill->SetLocalPosition({-width * (1 - share) / 2, 0, -0.01f});
}

HealthBar* AddHealthBar(Transform* parent, float height, float width) {
  GameObject* go = GameObject::Create("HealthBar", parent);
  go->transform()->SetLocalPosition({0, height, 0});
  static const MeshPtr back = Mesh::Box({1, 0.16f, 0.04f});
  Solid("Back", back, Material::Create({0.15f, 0.12f, 0.2f, 1}, Material::Shader::Unlit), {0, 0, 0}, go->transform(), {width, 1, 1});
  GameObject* fillGo = GameObject::Create("Fill", go->transform());
  Solid("Bar", back, Material::Create({0.35f, 0.9f, 0.4f, 1}, Material::Shader::Unlit), {0, 0, 0}, fillGo->transform(),
        {width * 0.94f, 0.7f, 1.2f});
  auto* bar = go->AddComponent<HealthBar>();
  bar->fill = fillGo->transform();
  bar->width = width;
  go->SetActive(false);
  return bar;
}

}  // namespace content
