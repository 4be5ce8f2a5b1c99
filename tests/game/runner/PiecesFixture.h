#pragma once
// The run fixture with track pieces placed beside the squad: bases, boxes and obstacles built
// from their components (not from content), bullets launched straight into them, and idle
// fighters where members touch them.

#include <memory>
#include <string>

#include "content/fighters/FighterRig.h"
#include "engine/anim/Animator.h"
#include "engine/render/TextMesh.h"
#include "game/runner/BaseController.h"
#include "game/runner/Collect2048.h"
#include "game/runner/MoneyBox.h"
#include "game/runner/ObtacleRotate.h"
#include "game/runner/Obtacles.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {

class PiecesFixture : public RunFixture {
 protected:
  /// Counts the copies made of the break effect.
  static inline int breakEffects = 0;

  void SetUp() override {
    RunFixture::SetUp();
    breakEffects = 0;
    engine::Templates::Register("PiecesTest/Break", [](const engine::Json&, engine::Transform* parent) {
      ++breakEffects;
      return engine::GameObject::Create("Break", parent);
    });
  }

  /// Opens the scene with a break effect in the tuning.
  void OpenWithPieces() {
    Open();
    auto so = std::make_shared<DataConfigSO>(*gameplay()->dataConfigSO);
    so->DataConfig.effectBreak = "PiecesTest/Break";
    gameplay()->dataConfigSO = so;
  }

  static engine::BoxCollider* Volume(engine::GameObject* go, const engine::Vector3& size = {2, 2, 1}) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
  }

  /// An idle fighter of `type`, off the squad's path unless placed, with its weapons and box.
  struct Recruit {
    engine::GameObject* go;
    Collect2048* collect;
    Char2048* member;
  };
  static Recruit MakeRecruit(const engine::Vector3& at, Char2048::Type type = Char2048::Type::Player, bool boxOn = true,
                             engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create("Recruit", parent);
    go->SetTag("Collect2048");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->enabled = boxOn;
    auto* member = go->AddComponent<Char2048>();
    member->type = type;
    member->canMerge = false;
    member->currentLevel = 16;  // no squad member has it: joining never merges here
    member->SetEnabled(false);
    auto* collect = go->AddComponent<Collect2048>();
    collect->char2048 = member;
    for (auto [name, slot] : {std::pair{"Gun1", &collect->Gun1}, std::pair{"Gun2", &collect->Gun2},
                              std::pair{"Gun3", &collect->Gun3}, std::pair{"Sword", &collect->Sword},
                              std::pair{"textGO1", &collect->textGO1}, std::pair{"textGO2", &collect->textGO2}}) {
      engine::GameObject* part = engine::GameObject::Create(name, go->transform());
      part->SetActive(std::string(name) == "textGO1");
      *slot = part;
    }
    engine::GameObject* model = engine::GameObject::Create("Model", go->transform());
    content::EnsureFighterController();
    auto* anim = model->AddComponent<engine::Animator>();
    anim->SetController(content::kFighterController);
    collect->animTheme1 = anim;
    collect->animTheme2 = anim;
    return {go, collect, member};
  }

  /// A base of `kind` with `hp`, its label and block, set up by its level settings.
  struct Base {
    BaseController* base;
    engine::GameObject* block;
    engine::TextMesh* label;
  };
  static Base MakeBase(const engine::Vector3& at, int hp, TypeObtacles kind, bool withSettings = true) {
    engine::GameObject* root = engine::GameObject::Create("Obtacles");
    root->transform()->SetPosition(at);
    engine::GameObject* go = engine::GameObject::Create("Base", root->transform());
    go->SetTag("Base");
    Volume(go);
    auto* base = go->AddComponent<BaseController>();
    base->typeObtacles = kind;
    base->baseGO = engine::GameObject::Create("baseGO", go->transform());
    base->textMesh = engine::GameObject::Create("Label", go->transform())->AddComponent<engine::TextMesh>();
    if (withSettings) {
      auto* settings = root->AddComponent<Obtacles>();
      settings->hp = hp;
      settings->baseController = base;
    } else {
      base->hp = hp;
    }
    return {base, base->baseGO.Get(), base->textMesh.Get()};
  }

  /// `n` bullets of `damage` launched together, arriving inside a piece at `at` in one step.
  static void Volley(const engine::Vector3& at, int n, int damage) {
    for (int i = 0; i < n; ++i) {
      Bullet* b = BulletPool::Instance()->bulletPool().Get();
      b->Init();
      b->SetScaleAndColor(0, {1, 0.5f, 0, 1}, {0, 0, 1}, at - engine::Vector3{0, 0, 0.1f}, damage, 1, Char2048::Type::Player);
    }
  }
  static int BulletsInFlight() {
    int n = 0;
    for (const auto& go : engine::Runtime::Current().Objects())
      if (auto* b = go->GetComponent<Bullet>(); b && b->fire) ++n;
    return n;
  }
  /// Frames for `seconds` of game time.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace runtest
