#pragma once
// The run's gameplay scene with a merge board on its finish: six slots in two rows of three
// (x = -2, 0, 2 at z = 30 and 32), the board bounds around them, shooter and melee templates, a
// camera looking straight down at the board so that units can be pressed and dragged through the
// pointer routing, and a home screen with its shop buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/EnemyController.h"
#include "game/finish/SlotFinish3.h"
#include "game/finish/TeammateController.h"
#include "game/services/Ads.h"
#include "tests/game/runner/RunFixture.h"

namespace boardtest {

using runtest::RunFixture;

/// Saved units of a profile written before the level loads: (slot, level) pairs.
struct SavedBoard {
  std::vector<Kelvana::SaveShotFinishData> shooters;
  std::vector<Kelvana::SaveTeammateFinishData> melee;
};

/// What the board holds besides its slots; set before the scene opens.
struct BoardLayout {
  int slots = 6;
  std::vector<std::int32_t> presetIndex, presetLevel;  // preset shooters
  bool theme4 = false;  // a Theme4 level: the board is turned round, its bounds markers swapped
};

class BoardFixture : public RunFixture {
 protected:
  static inline BoardLayout board;

  void SetUp() override {
    RunFixture::SetUp();
    board = BoardLayout{};
    world->GetInput().SetScreenSize(1080, 1920);
    RegisterUnitTemplates();
  }

  static constexpr const char* kShooter = "BoardTest/Shooter";
  static constexpr const char* kMelee = "BoardTest/Melee";

  static engine::GameObject* UnitBody(const char* name, const char* tag, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->SetActive(false);
    go->SetTag(tag);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1.2f, 1};
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    go->AddComponent<engine::NavMeshAgent>();
    return go;
  }

  static void RegisterUnitTemplates() {
    engine::Templates::Register(kShooter, [](const engine::Json&, engine::Transform* parent) {
      engine::GameObject* go = UnitBody("Shooter", "2048", parent);
      auto* unit = go->AddComponent<CharFinish1>();
      engine::GameObject* muzzle = engine::GameObject::Create("FirePos", go->transform());
      muzzle->transform()->SetLocalPosition({0, 0.5f, 0.8f});
      unit->firePos = muzzle->transform();
      unit->animTheme1 = go->AddComponent<engine::Animator>();
      unit->mergeEff = engine::GameObject::Create("MergeEff", go->transform());
      unit->mergeEff->SetActive(false);
      go->SetActive(true);
      return go;
    });
    engine::Templates::Register(kMelee, [](const engine::Json&, engine::Transform* parent) {
      engine::GameObject* go = UnitBody("Melee", "Teammate", parent);
      auto* unit = go->AddComponent<TeammateController>();
      for (int i = 0; i < TeammateController::kWeaponSteps; ++i)
        unit->_weaponTheme1.emplace_back(engine::GameObject::Create("Weapon" + std::to_string(i), go->transform()));
      go->SetActive(true);
      return go;
    });
  }

  /// The slots, bounds and board on the fixture's finish, and the camera over them.
  static void AddBoard() {
    FinishController* fc = gameplay()->gameObject()->GetComponentInChildren<FinishController>(true);
    engine::GameObject* finishGo = fc->gameObject();
    engine::GameObject* group = engine::GameObject::Create("MergeGroup", finishGo->transform());
    for (int i = 0; i < board.slots; ++i) {
      engine::GameObject* s = engine::GameObject::Create("Slot" + std::to_string(i), group->transform());
      s->SetTag("Slot");
      s->SetLayer(Kelvana::Layers::Ignore_Raycast);  // presses go to the units above
      s->transform()->SetPosition({-2.0f + 2.0f * static_cast<float>(i % 3), 0, 30.0f + 2.0f * static_cast<float>(i / 3)});
      auto* slot = s->AddComponent<SlotFinish3>();
      slot->boxCollider = s->AddComponent<engine::BoxCollider>();
      slot->boxCollider->isTrigger = true;
      slot->boxCollider->size = {1.2f, 3, 1.2f};  // tall enough to meet a unit held at height 1
      slot->vfx = engine::GameObject::Create("Vfx", s->transform());
      slot->vfx->SetActive(false);
      auto marker = [s](const char* name, engine::Vector3 offset) {
        engine::Transform* t = engine::GameObject::Create(name, s->transform())->transform();
        t->SetLocalPosition(offset);
        return t;
      };
      slot->bounderXMin = marker("XMin", {-0.9f, 0, 0});
      slot->bounderXMax = marker("XMax", {0.9f, 0, 0});
      slot->bounderZMin = marker("ZMin", {0, 0, -0.9f});
      slot->bounderZMax = marker("ZMax", {0, 0, 0.9f});
    }
    auto bound = [finishGo](const char* name, engine::Vector3 at) {
      engine::Transform* t = engine::GameObject::Create(name, finishGo->transform())->transform();
      t->SetPosition(at);
      return t;
    };
    MergeChild* b = finishGo->AddComponent<MergeChild>();
    b->mergeGroup = group;
    b->prefabCharFinish1 = kShooter;
    b->prefabMeleeFinish1 = kMelee;
    const float turn = board.theme4 ? -1.0f : 1.0f;
    b->bounderXMin = bound("BXMin", {-4 * turn, 0, 0});
    b->bounderXMax = bound("BXMax", {4 * turn, 0, 0});
    b->bounderZMin = bound("BZMin", {0, 0, 31 - 3 * turn});
    b->bounderZMax = bound("BZMax", {0, 0, 31 + 3 * turn});
    if (board.theme4) {
      // In the game the board comes with the level, after the theme is known; here it is in the
      // scene from the start, so the scene knows the theme as well.
      gameplay()->typeThemeGameplay = TypeTheme::Theme4;
      if (auto* level = gameplay()->gameObject()->GetComponentInChildren<Kelvana::Level>(true)) level->typeTheme = TypeTheme::Theme4;
    }
    b->listIndexChar = board.presetIndex;
    b->levelChar = board.presetLevel;
    ChildController* squadC = gameplay()->playerController->childController.Get();
    squadC->prefabCharFinish1 = kShooter;
    squadC->prefabMeleeFinish1 = kMelee;

    engine::GameObject* camGo = engine::GameObject::Create("BoardCamera", gameplay()->transform());
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 20, 31});
    camGo->transform()->LookAt(engine::Vector3{0, 0, 31}, engine::Vector3{0, 0, 1});
    camGo->AddComponent<engine::Camera>();
  }

  /// The home screen with its shop: buttons and the level-1 hint.
  static void BuildHome() {
    engine::GameObject* root = engine::GameObject::Create("HomeUI");
    root->SetActive(false);
    auto* home = root->AddComponent<Kelvana::HomeUI>();
    home->dataConfigSO = BoardTuning();
    auto button = [root](const char* name) {
      return engine::GameObject::Create(name, root->transform())->AddComponent<engine::Button>();
    };
    home->BuyShot = button("BuyShot");
    home->BuyShotAds = button("BuyShotAds");
    home->BuyMelee = button("BuyMelee");
    home->BuyMeleeAds = button("BuyMeleeAds");
    home->startFight = button("StartFight");
    home->BuyShotText = engine::GameObject::Create("BuyShotText", root->transform())->AddComponent<engine::Label>();
    home->BuyMeleeText = engine::GameObject::Create("BuyMeleeText", root->transform())->AddComponent<engine::Label>();
    home->levelProgress = engine::GameObject::Create("LevelProgress", root->transform());
    home->tutorial = engine::GameObject::Create("ShopTutorial", root->transform());
    home->hand2 = engine::GameObject::Create("Hand2", home->tutorial->transform());
    home->tutorial->SetActive(false);
    root->SetActive(true);
  }

  /// Writes a save file for the profile the level will load.
  static void WriteSave(const SavedBoard& saved, std::int32_t coins = 0, std::int32_t level = 2) {
    Kelvana::UserData data = Kelvana::Profile::NewRecord(Kelvana::Profile::LocalNow());
    data.nCoins = coins;
    data.level = level;
    data.listShotFinish = saved.shooters;
    data.listTeammateFinish = saved.melee;
    std::string error;
    ASSERT_TRUE(Kelvana::Profile::WriteSaveFile(Kelvana::Profile::SavePath(), data, Kelvana::Profile::Passphase, &error))
        << error;
  }

  /// Opens the level and runs its first frames (the board restores itself).
  void OpenBoard() {
    Open();
    Frames(2);
  }

  /// Reaches the goal: the squad walks onto the board, and the shop opens 2 s later.
  void ReachGoal() {
    gameplay()->Goal();
    Frames(140);
  }

  static MergeChild* Board() { return gameplay()->finishController->gameObject()->GetComponent<MergeChild>(); }
  static Kelvana::HomeUI* Home() { return Kelvana::HomeUI::Instance(); }
  static SlotFinish3* Slot(int i) { return Board()->mergeChild.at(static_cast<size_t>(i)).Get(); }

  /// The board's slot indices of the listed shooters, and their levels.
  template <class U>
  static std::vector<std::pair<int, int>> Units(const std::vector<engine::Ref<U>>& list) {
    std::vector<std::pair<int, int>> out;
    for (const auto& u : list)
      if (u) out.emplace_back(u->slotIndex(), u->currentLevel);
    return out;
  }

  /// A unit put straight onto slot i.
  CharFinish1* PutShooter(int i, int level) {
    CharFinish1* u = MergeChild::SpawnUnit<CharFinish1>(kShooter, Slot(i)->transform()->Position() + engine::Vector3{0, 0.04f, 0}, false);
    Slot(i)->SetBusy();
    u->Init(level, 1, 1.0f, Slot(i), Board());
    Board()->listCharFinish.emplace_back(u);
    return u;
  }
  TeammateController* PutMelee(int i, int level) {
    TeammateController* u = MergeChild::SpawnUnit<TeammateController>(kMelee, Slot(i)->transform()->Position() + engine::Vector3{0, 0.04f, 0}, false);
    Slot(i)->SetBusy();
    u->Init(level, Slot(i), Board());
    Board()->listTeammateFinish.emplace_back(u);
    return u;
  }

  /// A shooting (or melee) enemy of level 2 at `at`, facing the board, listed by the level.
  EnemyController* AddEnemy(engine::Vector3 at, Char2048::Type type = Char2048::Type::EnemyShoot) {
    engine::GameObject* go = engine::GameObject::Create("Enemy", gameplay()->transform());
    go->SetActive(false);
    go->SetTag("Enemy");
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0, 180, 0});
    auto* body = go->AddComponent<engine::CapsuleCollider>();
    body->isTrigger = true;
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    go->AddComponent<engine::NavMeshAgent>();
    auto* fighter = go->AddComponent<Char2048>();
    fighter->type = type;
    fighter->currentLevel = 2;
    engine::GameObject* muzzle = engine::GameObject::Create("FirePos", go->transform());
    muzzle->transform()->SetLocalPosition({0, 0.5f, 0.8f});
    fighter->firePos = muzzle->transform();
    fighter->activeHealthBar = engine::GameObject::Create("HealthBar", go->transform());
    auto* enemy = go->AddComponent<EnemyController>();
    go->SetActive(true);
    Kelvana::Level::Instance()->listEnemy.emplace_back(go->transform());
    return enemy;
  }
  void StartFight() {
    MergeChild::SetcanDrag(true);
    Home()->OnClickStartFight();
  }
  engine::Vector2 ScreenOf(const engine::Vector3& world) const {
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void Mouse(engine::InputEvent::Type type, engine::Vector2 at) {
    engine::InputEvent e;
    e.type = type;
    e.position = at;
    world->GetInput().Queue(e);
    Frames(1);
  }
  /// Presses on `unit`, drags it in steps to the world point `to` and releases there, then lets
  /// the contacts settle.
  void DragTo(engine::Component* unit, const engine::Vector3& to) {
    const engine::Vector2 from = ScreenOf(unit->transform()->Position());
    const engine::Vector2 end = ScreenOf(to);
    Mouse(engine::InputEvent::Type::MouseDown, from);
    for (int i = 1; i <= 8; ++i) Mouse(engine::InputEvent::Type::MouseMove, from + (end - from) * (static_cast<float>(i) / 8));
    Mouse(engine::InputEvent::Type::MouseUp, end);
    Frames(4);
  }

  /// The run's small tuning with rows for melee levels 3 and 6 too, and board shooters firing
  /// once a second at fire rate 1.
  static std::shared_ptr<const DataConfigSO> BoardTuning() {
    auto so = std::make_shared<DataConfigSO>(*runtest::SmallTuning());
    std::vector<ColorConfigByLevel>& rows = so->DataConfig.colorConfig;
    for (int level : {3, 6}) {
      ColorConfigByLevel row = rows.front();
      row.level = level;
      rows.push_back(row);
    }
    for (ColorConfigByLevel& row : rows) row.fireRatePerLv = 4;
    return so;
  }

  shelltest::ScopedSceneAsset boardGameplayAsset{"Gameplay", [] {
                                                   BuildScene();
                                                   gameplay()->dataConfigSO = BoardTuning();
                                                   AddBoard();
                                                 }};
  shelltest::ScopedSceneAsset boardHomeAsset{"HomeUI", [] { BuildHome(); }};
};

}  // namespace boardtest
