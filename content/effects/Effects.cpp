/*
 * Fills the template registry with particle effects made of one or two single-burst systems. Each
 * factory creates its objects through Effect, and AddBurst turns a small Burst description into a
 * configured particle system. The root system's stop action decides whether a played effect is
 * deactivated for replay or destroyed; child systems take no action of their own and share the
 * root's fate.
 */
#include "content/effects/Effects.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/BulletPool.h"
#include "game/runner/TrackPieces.h"

namespace content {

using namespace engine;

namespace {

// Effects sit on this layer so that they never catch a press.
constexpr int kIgnoreRaycastLayer = 2;

// Holds the defaults for whatever a call leaves out. Designated initializers must follow
// declaration order, so moving a field here can stop the calls below from compiling.
struct Burst {
  ParticleSystem::Shape shape = ParticleSystem::Shape::Sphere;
  int count = 12;
  MinMax speed{2, 5};
  MinMax lifetime{0.3f, 0.6f};
  MinMax size{0.15f, 0.3f};
  Color color{1, 1, 1, 1};
  float gravity = 0;
  float endSize = 0.2f;
  float drag = 1;
  float radius = 0.1f;
};

ParticleSystem* AddBurst(GameObject* go, const Burst& b, ParticleSystem::StopAction stop) {
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->duration = 0.6f;
  ps->loop = false;
  ps->rateOverTime = 0;
  // With the emission rate at zero, this single burst at time 0 is the only source of particles.
  ps->bursts = {{0.0f, b.count}};
  // A burst of 28 gets room for 56, so a replay that overlaps the previous burst still fits.
  ps->maxParticles = b.count * 2;
  ps->shape = b.shape;
  ps->shapeRadius = b.radius;
  ps->coneAngle = 35;
  ps->startSpeed = b.speed;
  ps->startLifetime = b.lifetime;
  ps->startSize = b.size;
  ps->startColor = b.color;
  ps->gravityModifier = b.gravity;
  ps->endSize = b.endSize;
  ps->endAlpha = 0;
  ps->drag = b.drag;
  ps->stopAction = stop;
  ps->ReserveParticles();  // a burst mid-run fills room it already has
  return ps;
}

GameObject* Effect(const char* name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  // Set before any child exists, so a child system has to be created through Effect as well to get
  // the layer.
  go->SetLayer(kIgnoreRaycastLayer);
  return go;
}

void RegisterHit() {
  Templates::Register(
      "HitEffect",
      [](const Json&, Transform* parent) {
        GameObject* go = Effect("HitEffect", parent);
        // Deactivated when played: the pool takes it back on that.
        auto* ps = AddBurst(go, {.count = 10, .speed = {2.5f, 5.5f}, .lifetime = {0.2f, 0.4f}, .size = {0.12f, 0.26f}, .drag = 0.2f},
                            ParticleSystem::StopAction::Disable);
        auto* blood = go->AddComponent<BloodParticles>();
        // Assigned before Init, so that Init can already reach the system.
        blood->system = ps;
        blood->Init();
        return go;
      },
      TemplateSchema{});
}

void RegisterMerge() {
  Templates::Register(
      "EffectMerge",
      [](const Json&, Transform* parent) {
        GameObject* go = Effect("EffectMerge", parent);
        AddBurst(go, {.shape = ParticleSystem::Shape::Hemisphere, .count = 28, .speed = {3, 6}, .lifetime = {0.35f, 0.7f},
                      .size = {0.2f, 0.4f}, .gravity = 0.4f, .endSize = 0.1f, .drag = 0.15f, .radius = 0.5f},
                 ParticleSystem::StopAction::Disable);  // hidden when played: the effect pool replays it
        GameObject* flash = Effect("Flash", go->transform());
        flash->transform()->SetLocalPosition({0, 0.8f, 0});
        // One particle with zero speed: a flash that stays in place and is gone after 0.25 s,
        // before the shortest spark lifetime of 0.35 s.
        AddBurst(flash, {.shape = ParticleSystem::Shape::Point, .count = 1, .speed = {0, 0}, .lifetime = {0.25f, 0.25f},
                         .size = {2.2f, 2.2f}, .color = {1, 1, 1, 0.8f}, .endSize = 1.6f},
                 ParticleSystem::StopAction::None);
        go->AddComponent<EffectMerge>();
        return go;
      },
      TemplateSchema{});
}

// Debris flying off where something breaks: a fighter dying on a wall, a broken base.
// `stop` is Disable for debris that the effect pool replays.
void RegisterDebris(const char* name, const Color& color, ParticleSystem::StopAction stop) {
  // The lambda captures name as a bare pointer and reads it at each instantiation, so callers must
  // pass a string that lives as long, such as a literal.
  Templates::Register(
      name,
      [name, color, stop](const Json&, Transform* parent) {
        GameObject* go = Effect(name, parent);
        // The lift is the root's own local position, so code that positions the instance
        // afterwards replaces it.
        go->transform()->SetLocalPosition({0, 0.8f, 0});
        AddBurst(go, {.shape = ParticleSystem::Shape::Hemisphere, .count = 24, .speed = {4, 8}, .lifetime = {0.5f, 0.9f},
                      .size = {0.18f, 0.35f}, .color = color, .gravity = 1.6f, .endSize = 0.5f, .drag = 0.5f, .radius = 0.4f},
                 stop);
        GameObject* dust = Effect("Dust", go->transform());
        // Dust lives at most 0.8 s against 0.9 s for the debris and, as a child, goes when the
        // root is disabled or destroyed.
        AddBurst(dust, {.count = 10, .speed = {1, 2}, .lifetime = {0.5f, 0.8f}, .size = {0.5f, 0.8f}, .color = {1, 1, 1, 0.7f},
                        .endSize = 2.0f, .radius = 0.4f},
                 ParticleSystem::StopAction::None);
        return go;
      },
      TemplateSchema{});
}

void RegisterCoin() {
  Templates::Register(
      "CoinEffect",
      [](const Json&, Transform* parent) {
        GameObject* go = Effect("CoinEffect", parent);
        AddBurst(go, {.shape = ParticleSystem::Shape::Cone, .count = 14, .speed = {3, 6}, .lifetime = {0.4f, 0.7f}, .size = {0.16f, 0.3f},
                      .color = {1.0f, 0.82f, 0.15f, 1}, .gravity = 1.2f, .endSize = 0.5f, .radius = 0.2f},
                 ParticleSystem::StopAction::Disable);
        return go;
      },
      TemplateSchema{});
}

}  // namespace

void RegisterEffects() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterHit();
    RegisterMerge();
    RegisterDebris("DeathEffect", {0.95f, 0.35f, 0.4f, 1}, ParticleSystem::StopAction::Disable);
    // Destroy makes each instance serve one use, while the other effects are switched off and can
    // be played again.
    RegisterDebris("EffectBreak", {0.45f, 0.55f, 0.95f, 1}, ParticleSystem::StopAction::Destroy);
    RegisterCoin();
  });
}

}  // namespace content
