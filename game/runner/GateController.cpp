#include "game/runner/GateController.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/services/SoundManager.h"

namespace {

void SetMainTexture(engine::MeshRenderer* renderer, const engine::TexturePtr& texture) {
  // The renderer's own material: gates share their template's, and only this one changes.
  if (renderer) renderer->material()->SetMainTexture(texture);
}

void SetVolume(Char2048* member, bool on) {
  if (auto* box = member->gameObject()->GetComponent<engine::BoxCollider>()) box->enabled = on;
}

}  // namespace

const ::DataConfig& GateController::config() { return Kelvana::Gameplay::dataConfig(); }
float GateController::moveSpeed() { return config().moveSpeed; }
float GateController::maxX() { return config().maxX; }

bool GateController::IsLevelGate(TypeGate type) {
  switch (type) {
    case TypeGate::Lvx2:
    case TypeGate::LvDiv2:
    case TypeGate::UpYear:
    case TypeGate::UpMonth:
    case TypeGate::DownYear:
    case TypeGate::DownMonth: return true;
    default: return false;
  }
}

bool GateController::IsDownGate(TypeGate type) {
  return type == TypeGate::LvDiv2 || type == TypeGate::FireRateDown || type == TypeGate::DownYear ||
         type == TypeGate::DownMonth;
}

void GateController::Start() {
  // Outside a run (a showcase scene) there is no tuning to read: the gate only shows its look.
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  if (!g || !g->dataConfigSO) {
    SetLook();
    return;
  }
  InitGate();
  if (isMoving) MovingLeftRight();
}

void GateController::InitGate() {
  SetLook();
  // A kind without a row is a data error; the look above stays, and passing still works.
  const GateConfig& row = Tuning::GateRow(config(), typeGate);
  if (spriteRenderer) {
    spriteRenderer->sprite = row.icon;
    spriteRenderer->gameObject()->SetActive(!row.icon.empty());
  }
  if (textEff) textEff->text = row.text;
}

void GateController::SetLook() {
  if (fireRate) fireRate->gameObject()->SetActive(false);
  textSp.clear();
  const bool bad = IsDownGate(typeGate);
  SetMainTexture(rendererGate.Get(), bad ? gateColorDown : gateColorUp);
  SetMainTexture(rendererGlass.Get(), bad ? glassColorDown : glassColorUp);
  col = bad ? down : up;
  if (typeGate == TypeGate::FireRateUp || typeGate == TypeGate::FireRateDown) {
    textSp = typeGate == TypeGate::FireRateUp ? "+5" : "-5";
    if (fireRate) {
      fireRate->gameObject()->SetActive(true);
      fireRate->text = textSp;
    }
  }
}

void GateController::MovingLeftRight() {
  const float top = moveSpeed(), bound = maxX();
  const float speed = engine::Random::Range(1.0f, top);
  const float side = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
  // The speed is drawn from 1 up: an upper bound under 1 (or a value that is not a number) is a
  // tuning error, and the gate then stands where it is.
  if (!(top >= 1) || !std::isfinite(top) || !std::isfinite(bound)) {
    engine::Log::Error(Name() + ": cannot slide with moveSpeed " + std::to_string(top) + " and maxX " +
                       std::to_string(bound) + " (moveSpeed must be at least 1)");
    return;
  }
  engine::Transform* t = transform();
  const float first = bound * side;
  const float back = -first;
  engine::Ref<engine::Transform> self(t);
  engine::Tweens::LocalMoveX(t, first, std::fabs(first - t->LocalPosition().x) / speed)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, back, speed] {
        engine::Transform* me = self.Get();
        if (!me) return;
        engine::Tweens::LocalMoveX(me, back, std::fabs(back - me->LocalPosition().x) / speed)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
      });
}

void GateController::LogicGate(ChildController* childController, Char2048* char2048) {
  if (!char2048) return;
  switch (typeGate) {
    case TypeGate::Lvx2:
    case TypeGate::UpYear:
    case TypeGate::UpMonth:
      LevelStep(char2048, true);
      Kelvana::SoundManager::PlaySfx("green");
      break;
    case TypeGate::LvDiv2:
    case TypeGate::DownYear:
    case TypeGate::DownMonth:
      if (char2048->currentLevel >= 3) LevelStep(char2048, false);
      break;
    case TypeGate::MultiShot:
      if (childController) childController->UpdateMultiShot(true);
      Kelvana::SoundManager::PlaySfx("green");
      break;
    case TypeGate::SpreadShot:
      if (childController) childController->UpdateSpreadShot(true);
      Kelvana::SoundManager::PlaySfx("green");
      break;
    case TypeGate::FireRateUp:
    case TypeGate::FireRateDown:
      // Off first: whatever else touches the gate in this step finds it spent.
      if (boxCollider) boxCollider->enabled = false;
      if (childController) childController->UpdateFireRate(typeGate == TypeGate::FireRateUp ? kFireRateStep : -kFireRateStep);
      if (typeGate == TypeGate::FireRateUp) Kelvana::SoundManager::PlaySfx("green");
      break;
    case TypeGate::AddChar:
      if (boxCollider) boxCollider->enabled = false;
      if (childController) childController->AddChar();
      char2048->ChangeMatText(char2048->currentLevel, true);
      Kelvana::SoundManager::PlaySfx("green");
      break;
  }
  ++Kelvana::RunStats::Current().gatesTaken[static_cast<size_t>(typeGate)];
  ShowFloatingText();
}

void GateController::LevelStep(Char2048* member, bool doubling) {
  member->isX2 = true;
  // Levels are 32-bit: the highest power of two that fits is not doubled further, since the
  // next one would wrap to a negative level.
  constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max() / 2 + 1;
  if (doubling) {
    if (member->currentLevel < kHighest) member->currentLevel *= 2;
  } else {
    member->currentLevel /= 2;
  }
  member->ChangeMatText(member->currentLevel, true);
  SetVolume(member, false);
  // Real time: the member's pause between gates does not stretch in slow motion.
  engine::Ref<Char2048> ref(member);
  engine::Tweens::DelayedCall(kVolumeBackAfter, [ref] {
    if (Char2048* m = ref.Get()) SetVolume(m, true);
  });
  engine::Tweens::DelayedCall(kX2For, [ref] {
    if (Char2048* m = ref.Get()) m->isX2 = false;
  });
}

void GateController::ShowFloatingText() const {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  PlayerController* runner = g ? g->playerController.Get() : nullptr;
  engine::Label* text = runner ? runner->textEffCanvas.Get() : nullptr;
  if (!text) return;
  text->gameObject()->SetActive(true);
  text->text = (textEff ? textEff->text : std::string()) + textSp;
  text->color = col;
}
