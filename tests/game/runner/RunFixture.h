#pragma once
// A small gameplay scene for the run's scenario tests: the "Gameplay" scene asset holds the
// gameplay object with a straight track along +z, a finish with its goal, the runner and its
// squad of numbered members, the touch field and the bullet pool. The test says what the squad
// holds before the scene opens; the scene opens through the scene manager as in the game, so the
// level is built after boot and the home screen and money display open above it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerController.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/HomeUI.h"
#include "game/services/Profile.h"
#include "game/shell/SceneManager.h"
#include "game/shell/ShellTestSupport.h"
#include "game/shell/Singleton.h"

namespace runtest {

/// Levels 2, 4, 8, 16 (16 is the highest), slides of 0.2 s, 2 shots per second, bullets that cover
/// 10 units in 1 s, a runner speed of 8 and a steering gain of 2.
inline std::shared_ptr<const DataConfigSO> SmallTuning() {
  auto so = std::make_shared<DataConfigSO>();
  ::DataConfig& c = so->DataConfig;
  const int levels[] = {2, 4, 8, 16};
  for (int i = 0; i < 4; ++i) {
    ColorConfigByLevel row;
    row.level = levels[i];
    row.color = {0.1f * static_cast<float>(i + 1), 0.5f, 0.5f, 1};
    row.health = 10.0f * static_cast<float>(i + 1);
    c.colorConfig.push_back(row);
  }
  c.playerMovingSpeed = 8;
  c.playerModelHorizontalSpeed = 2;
  c.range = 10;
  c.lifeTime = 1;
  c.fireRate = 2;
  c.baseCoeffDmg = 1;
  c.dmgUpPerLevel = 1;
  c.firerateUpPerLevel = 1;
  c.scaleBulletCoeff = 0.1f;
  c.timeAnimTween = 0.2f;
  return so;
}

/// One member of the squad at the start: local x and level.
struct MemberPlace {
  float x;
  int level;
};

/// What the fixture's scene asset builds; set before the scene opens.
struct SceneLayout {
  std::vector<MemberPlace> squad{{0, 2}};
  float goalZ = 20;    // where the goal stands on the track
  float finishZ = 30;  // the finish area's z
  bool withGoal = true;
  bool needLoad = false;  // the level comes from the catalogue's template instead of the scene
  std::string levelTest;  // with needLoad: this level instead of the catalogue's
  TypeTheme theme = TypeTheme::Theme1;  // the scene's level theme
};

/// A receiver of bullets: returns every bullet that enters its trigger volume.
class BulletCatcher : public engine::Behaviour {
 public:
  int caught = 0;
  void OnTriggerEnter(engine::Collider* other) override {
    if (!other->gameObject()->CompareTag("Bullet")) return;
    ++caught;
    if (auto* b = other->gameObject()->GetComponent<Bullet>()) b->ReturnToPool();
  }
};

class RunFixture : public ::testing::Test {
 protected:
  static inline SceneLayout layout;

  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() /
           ("kelvana-run-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    engine::Application::SetPersistentDataPath(_dir.string());
    layout = SceneLayout{};
    MergeChild::SetcanDrag(false);
    Kelvana::Gameplay::SetCoinsEarned(0);
    Kelvana::Gameplay::SetCoinsLost(0);
    world = std::make_unique<engine::Runtime>();
    RegisterTemplates();
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(_dir);
  }

  static void RegisterTemplates() {
    engine::Templates::Register("RunTest/Bullet", [](const engine::Json&, engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create("Bullet", parent);
      go->SetTag("Bullet");
      go->SetActive(false);
      for (int i = 0; i < 3; ++i) {
        engine::GameObject* skin = engine::GameObject::Create("Skin" + std::to_string(i), go->transform());
        skin->AddComponent<engine::MeshRenderer>();
        skin->AddComponent<engine::TrailRenderer>();
        skin->SetActive(false);
        if (i == 2)  // the BulletTheme3 group holds the sub-skins
          for (int k = 0; k < 2; ++k) {
            engine::GameObject* sub = engine::GameObject::Create("Sub" + std::to_string(k), skin->transform());
            sub->AddComponent<engine::MeshRenderer>();
            sub->AddComponent<engine::TrailRenderer>();
          }
      }
      auto* box = go->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = {0.2f, 0.2f, 0.2f};
      go->AddComponent<engine::Rigidbody>()->isKinematic = true;
      go->AddComponent<Bullet>();
      go->SetActive(true);
      return go;
    });
    engine::Templates::Register("RunTest/Blood", [](const engine::Json&, engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create("Blood", parent);
      auto* eff = go->AddComponent<BloodParticles>();
      eff->system = go->AddComponent<engine::ParticleSystem>();
      return go;
    });
  }

  /// A level: a straight track along +z, the finish at layout.finishZ and its goal at layout.goalZ.
  static engine::GameObject* BuildLevel(engine::Transform* parent) {
    engine::GameObject* levelGo = engine::GameObject::Create("Level", parent);
    levelGo->AddComponent<Kelvana::Level>()->typeTheme = layout.theme;
    engine::GameObject* track = engine::GameObject::Create("Track", levelGo->transform());
    track->AddComponent<engine::SplineComputer>()->SetPoints({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
    engine::GameObject* finish = engine::GameObject::Create("Finish", levelGo->transform());
    finish->transform()->SetPosition({0, 0, layout.finishZ});
    auto* fc = finish->AddComponent<FinishController>();
    fc->cam2 = engine::GameObject::Create("FinishCam", finish->transform());
    fc->x0 = engine::GameObject::Create("x0", finish->transform());
    if (layout.withGoal) {
      engine::GameObject* goal = engine::GameObject::Create("Goal", levelGo->transform());
      goal->SetTag("Goal");
      goal->transform()->SetPosition({0, 0, layout.goalZ});
      auto* box = goal->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = {14, 2, 1};
      fc->goal = goal;
    }
    return levelGo;
  }

  /// The "Gameplay" asset, built from `layout`.
  static void BuildScene() {
    engine::GameObject* root = engine::GameObject::Create("Gameplay");
    root->SetActive(false);
    auto* g = root->AddComponent<Kelvana::Gameplay>();
    g->dataConfigSO = SmallTuning();
    g->needLoad = layout.needLoad;
    g->isTest = !layout.levelTest.empty();
    g->levelTest = layout.levelTest;
    if (!layout.needLoad) BuildLevel(root->transform());

    engine::GameObject* runner = engine::GameObject::Create("Runner", root->transform());
    runner->AddComponent<engine::SplineFollower>();
    auto* pc = runner->AddComponent<PlayerController>();
    engine::GameObject* squadGo = engine::GameObject::Create("Squad", runner->transform());
    auto* squad = squadGo->AddComponent<ChildController>();
    pc->childController = squad;
    int n = 0;
    for (const MemberPlace& m : layout.squad) {
      engine::GameObject* member = engine::GameObject::Create("M" + std::to_string(n++), squadGo->transform());
      member->SetTag("2048");
      member->transform()->SetLocalPosition({m.x, 0, 0});
      auto* box = member->AddComponent<engine::BoxCollider>();
      box->size = {1, 1, 1};
      member->AddComponent<engine::Rigidbody>()->useGravity = false;
      auto* c = member->AddComponent<Char2048>();
      c->currentLevel = m.level;
    }
    g->playerController = pc;

    g->winButton = engine::GameObject::Create("WinButton", root->transform())->AddComponent<engine::Button>();
    g->loseButton = engine::GameObject::Create("LoseButton", root->transform())->AddComponent<engine::Button>();

    engine::GameObject* field = engine::GameObject::Create("TouchField", root->transform());
    g->touchField = field->AddComponent<FixedTouchField>();

    engine::GameObject* poolGo = engine::GameObject::Create("BulletPool", root->transform());
    poolGo->SetActive(false);
    auto* pool = poolGo->AddComponent<BulletPool>();
    pool->prefab = "RunTest/Bullet";
    pool->prefabEff = "RunTest/Blood";
    poolGo->SetActive(true);
    root->SetActive(true);
  }

  /// Opens the scene and runs frames until the level is built and the screens are open.
  void Open() {
    Kelvana::SceneManager::OpenScene(Kelvana::SceneID::Gameplay);
    for (int i = 0; i < 60 && !(gameplay() && gameplay()->Level() && Queue()->QueuedCount() == 0 && !Queue()->IsBusy()); ++i)
      Frames(1);
    ASSERT_NE(gameplay(), nullptr);
    ASSERT_NE(gameplay()->Level(), nullptr) << "the level was never built";
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
  }
  /// Runs frames until `done` or `limit` frames; returns whether it came true.
  template <class F>
  bool RunUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  void PressR() {
    world->GetInput().Queue({engine::InputEvent::Type::KeyDown, {0, 0}, 0, engine::KeyCode::R});
    Frames(1);
    world->GetInput().Queue({engine::InputEvent::Type::KeyUp, {0, 0}, 0, engine::KeyCode::R});
  }

  static Kelvana::SceneManager* Queue() { return Kelvana::SceneManager::Instance(); }
  static Kelvana::Gameplay* gameplay() { return Kelvana::Gameplay::Instance(); }
  static PlayerController* runner() { return gameplay()->playerController.Get(); }
  static ChildController* squad() { return runner()->childController.Get(); }
  /// Levels of the listed members, in list order.
  static std::vector<int> Levels() {
    std::vector<int> out;
    for (const auto& m : squad()->listChar2048s)
      if (m) out.push_back(m->currentLevel);
    return out;
  }
  /// Local x of the listed members, rounded to hundredths, in list order.
  static std::vector<float> Places() {
    std::vector<float> out;
    for (const auto& m : squad()->listChar2048s)
      if (m) out.push_back(std::round(m->transform()->LocalPosition().x * 100) / 100);
    return out;
  }

  std::unique_ptr<engine::Runtime> world;
  engine::LogCapture log;
  shelltest::ScopedSceneAsset gameplayAsset{"Gameplay", [] { BuildScene(); }};
  shelltest::ScopedSceneAsset homeAsset{"HomeUI", shelltest::ScreenAsset<Kelvana::HomeUI>()};
  shelltest::ScopedSceneAsset moneyAsset{"GlobalUI", shelltest::ScreenAsset<Kelvana::GlobalUI>()};
  shelltest::ScopedSceneAsset winAsset{"WinUI", shelltest::ScreenAsset<shelltest::ProbeScene>()};
  shelltest::ScopedSceneAsset loseAsset{"LoseUI", shelltest::ScreenAsset<shelltest::ProbeScene>()};

 private:
  std::filesystem::path _dir;
};

}  // namespace runtest
