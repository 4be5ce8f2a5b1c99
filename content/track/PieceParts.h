#pragma once
// Small building blocks shared by the piece templates.

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace content::pieces {

// Volumes that must never swallow a press on the game.
inline constexpr int kIgnoreRaycastLayer = 2;

inline engine::BoxCollider* Trigger(engine::GameObject* go, const engine::Vector3& center, const engine::Vector3& size) {
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->center = center;
  box->size = size;
  box->isTrigger = true;
  return box;
}

/// A one-shot burst of `count` particles that plays when its object first runs.
inline engine::ParticleSystem* Burst(engine::GameObject* go, int count, const engine::Color& color, engine::MinMax speed,
                                     engine::MinMax size, float gravity, engine::ParticleSystem::StopAction stop) {
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->duration = 0.8f;
  ps->loop = false;
  ps->rateOverTime = 0;
  ps->bursts = {{0.0f, count}};
  ps->maxParticles = count * 2;
  ps->shape = engine::ParticleSystem::Shape::Hemisphere;
  ps->shapeRadius = 0.5f;
  ps->startSpeed = speed;
  ps->startLifetime = {0.5f, 0.9f};
  ps->startSize = size;
  ps->startColor = color;
  ps->gravityModifier = gravity;
  ps->endSize = 0.4f;
  ps->endAlpha = 0;
  ps->drag = 0.4f;
  ps->stopAction = stop;
  ps->ReserveParticles();  // a burst mid-run fills room it already has
  return ps;
}

}  // namespace content::pieces
