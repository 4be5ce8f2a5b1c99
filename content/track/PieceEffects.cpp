// What is left where a base breaks: a puff of dust and chunks of the block flung apart.

#include <vector>

#include "content/level/PieceLook.h"
#include "content/track/PieceParts.h"
#include "content/track/PieceTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/effects/BreakBaseAnim.h"
#include "game/runner/effects/EffectBreak.h"
#include "game/runner/effects/SelfDestruct.h"

namespace content::pieces {

using namespace engine;

namespace {

constexpr const char* kDebrisController = "BaseDebris";

// Every chunk of every break is the same block, and a mesh never changes once made: the process
// builds its shape once and every run shares it.
struct DebrisShapes {
  MeshPtr chunk = Mesh::Box({0.35f, 0.3f, 0.35f});
};
const DebrisShapes& Debris() {
  static const DebrisShapes shapes;
  return shapes;
}

// One short state whose event throws the chunks just after the effect appears.
void EnsureDebrisController() {
  auto& registry = AnimatorControllers::Current();
  if (registry.Has(kDebrisController)) return;
  AnimatorController c;
  c.entryState = "Break";
  c.AddState("Break", 1.0f, false);
  c.AddEvent("Break", 0.02f, "Anim");
  registry.Register(kDebrisController, c);
}

void RegisterBaseDebris() {
  Templates::Register(
      "BaseDebris",
      [](const Json&, Transform* parent) {
        GameObject* go = GameObject::Create("BaseDebris", parent);
        go->SetLayer(kIgnoreRaycastLayer);
        GameObject* dust = GameObject::Create("Dust", go->transform());
        dust->transform()->SetLocalPosition({0, 0.6f, 0});
        Burst(dust, 16, {1, 1, 1, 0.8f}, {1, 3}, {0.5f, 0.9f}, 0, ParticleSystem::StopAction::None);
        Burst(go, 22, {0.5f, 0.62f, 1.0f, 1}, {4, 8}, {0.18f, 0.34f}, 1.6f, ParticleSystem::StopAction::None);
        GameObject* chunks = GameObject::Create("Chunks", go->transform());
        const MaterialPtr stone = Toon({0.55f, 0.64f, 1.0f, 1});
        const MeshPtr& block = Debris().chunk;
        for (int i = 0; i < 8; ++i) {
          const float a = 45.0f * static_cast<float>(i);
          GameObject* c = Solid("Chunk", block, stone, {0, 0.5f, 0}, chunks->transform());
          // Tilted outwards, so that a push along each chunk's own up axis sprays them round.
          c->transform()->SetLocalEulerAngles({35.0f + 10.0f * static_cast<float>(i % 3), a, 0});
          auto* body = c->AddComponent<Rigidbody>();
          body->isKinematic = true;
          body->mass = 0.25f;
        }
        chunks->AddComponent<BreakBaseAnim>();
        EnsureDebrisController();
        auto* animator = go->AddComponent<Animator>();
        animator->SetController(kDebrisController);
        // The chunks hide themselves at once, so the event that throws them runs on this object.
        Ref<BreakBaseAnim> thrower(chunks->GetComponent<BreakBaseAnim>());
        animator->onEvent.AddListener([thrower](const engine::AnimationEvent& e) {
          if (thrower && e.function == "Anim") thrower->Anim();
        });
        go->AddComponent<EffectBreak>();
        go->AddComponent<SelfDestruct>()->selfdestruct_in = 4;
        return go;
      },
      TemplateSchema{});
}

}  // namespace

void RegisterPieceEffects() { RegisterBaseDebris(); }

}  // namespace content::pieces
