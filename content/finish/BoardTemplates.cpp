#include "content/finish/BoardTemplates.h"

#include <mutex>
#include <string>
#include <vector>

#include "content/TemplateFields.h"
#include "content/finish/HealthBar.h"
#include "content/fighters/FighterRig.h"
#include "content/fighters/FighterTemplates.h"
#include "content/level/PieceLook.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/EnemyController.h"
#include "game/finish/PlayerHealth.h"
#include "game/finish/TeammateController.h"
#include "game/runner/Char2048.h"
#include "game/runner/Weapon.h"

namespace content {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

const AnimationClip* ClipOf(const AnimatorController& c, const char* state) {
  for (const AnimatorStateDesc& s : c.states)
    if (s.name == state) return &s.clip;
  return nullptr;
}

// A chop: the torso winds back and swings through, once per cycle.
AnimationClip StrikeClip() {
  AnimationClip clip;
  clip.length = 0.6f;
  for (const char* skin : {"Skin1/", "Skin2/"}) {
    const std::string body = std::string(skin) + "Body";
    clip.RotationEuler(body, 0, {0, 0, 0});
    clip.RotationEuler(body, 0.2f, {-12, -35, 0});
    clip.RotationEuler(body, 0.35f, {18, 40, 0});
    clip.RotationEuler(body, 0.6f, {0, 0, 0});
  }
  return clip;
}

// Standing and shooting: a small kick back of the torso with every shot.
AnimationClip FireClip() {
  AnimationClip clip;
  clip.length = 0.3f;
  for (const char* skin : {"Skin1/", "Skin2/"}) {
    const std::string body = std::string(skin) + "Body";
    clip.Position(body, 0, {0, 0.95f, 0});
    clip.Position(body, 0.08f, {0, 0.95f, -0.06f});
    clip.Position(body, 0.3f, {0, 0.95f, 0});
  }
  return clip;
}

// A jump for joy, over and over.
AnimationClip WinClip() {
  AnimationClip clip;
  clip.length = 0.7f;
  for (const char* skin : {"Skin1", "Skin2"}) {
    clip.Position(skin, 0, {0, 0, 0});
    clip.Position(skin, 0.35f, {0, 0.6f, 0});
    clip.Position(skin, 0.7f, {0, 0, 0});
  }
  return clip;
}

// The squad's clips with the board's states, each entered by the trigger of its own name: the
// board units and enemies call states by those names, and never the run's.
AnimatorController BoardFighterController() {
  const AnimatorController run = FighterController();
  AnimatorController c;
  c.entryState = "MergeIdle";
  const AnimationClip* idle = ClipOf(run, "Idle");
  const AnimationClip* runClip = ClipOf(run, "Run");
  c.AddState("MergeIdle", idle ? *idle : AnimationClip{});
  c.AddState("Run", runClip ? *runClip : AnimationClip{});
  c.AddState("IdleFire", FireClip());
  c.AddState("TeammateAttack", StrikeClip());
  c.AddState("EnemyAttack", StrikeClip());
  c.AddState("Win", WinClip());
  for (const char* s : {"MergeIdle", "Run", "IdleFire", "TeammateAttack", "EnemyAttack", "Win"}) c.AddAnyStateTransition(s, s, 0.1f);
  return c;
}

void EnsureBoardController() {
  auto& registry = AnimatorControllers::Current();
  if (registry.Has(kBoardFighterController)) return;
  // The same clips for every run: made once per process, each run's registry reads them.
  static const AnimatorController controller = BoardFighterController();
  registry.Register(kBoardFighterController, controller);
}

// The squad's model running the board's controller, with the run's guns hidden when the fighter
// carries a melee weapon instead.
FighterModel BoardModel(Transform* parent, int level, bool gun) {
  FighterModel m = BuildFighterModel(parent, FighterColor(level));
  EnsureBoardController();
  m.holder->GetComponent<Animator>()->SetController(kBoardFighterController);
  if (!gun)
    for (const char* path : {"Skin1/Body/Weapon", "Skin2/Body/Weapon"})
      if (Transform* t = m.holder->transform()->Find(path)) t->gameObject()->SetActive(false);
  return m;
}

Transform* Point(const char* name, Transform* parent, const Vector3& at) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  return go->transform();
}

// A soft glow ring at the feet that the board lights after a merge.
GameObject* MergeGlow(Transform* parent) {
  static const MeshPtr ring = Mesh::Cylinder(0.75f, 0.05f, 20);
  GameObject* go = Solid("MergeEff", ring, Material::Create({1.0f, 0.92f, 0.45f, 1}, Material::Shader::Unlit), {0, 0.03f, 0}, parent);
  go->SetActive(false);
  return go;
}

// The two looks of a melee weapon: the first character theme swings a sword, the second a war
// hammer. Both are one unit long along +z, from the grip.
MeshPtr SwordMesh() {
  static const MeshPtr mesh = Mesh::Combine({
      {Mesh::Box({0.08f, 0.08f, 1.0f}), Mesh::Place({0, 0, 0.5f}), {0.85f, 0.88f, 0.95f, 1}},
      {Mesh::Box({0.3f, 0.08f, 0.08f}), Mesh::Place({0, 0, 0.02f}), {0.45f, 0.30f, 0.15f, 1}},
  });
  return mesh;
}

MeshPtr HammerMesh() {
  static const MeshPtr mesh = Mesh::Combine({
      {Mesh::Cylinder(0.04f, 0.8f, 10), Mesh::Place({0, 0, 0.4f}, {90, 0, 0}), {0.50f, 0.33f, 0.18f, 1}},
      {Mesh::Box({0.42f, 0.22f, 0.24f}), Mesh::Place({0, 0, 0.86f}), {0.55f, 0.58f, 0.66f, 1}},
  });
  return mesh;
}

// A melee weapon in the right hand; its box is the hit volume the weapon component arms and
// disarms.
GameObject* MeleeWeapon(const std::string& name, const char* tag, Transform* hand, const MeshPtr& mesh, float length, float damage,
                        bool enemy) {
  GameObject* go = Solid(name, mesh, Toon({1, 1, 1, 1}), {0, 0, 0}, hand, {1, 1, length});
  go->SetTag(tag);
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0, 0, 0.5f};
  box->size = {0.5f, 1.0f, 1.2f};
  auto* weapon = go->AddComponent<Weapon>();
  (enemy ? weapon->enemyMeleeDame : weapon->teammateDame) = damage;
  return go;
}

// The root every board unit and enemy shares: built inactive, so that no component starts before
// the builder has set what it reads.
GameObject* Body(const char* name, const char* tag, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  go->SetTag(tag);
  go->AddComponent<BlobShadow>()->radius = 0.55f;
  return go;
}

TextMesh* Number(Transform* model, int level, float z) {
  return Label(model, std::to_string(level), {0, 0.95f, z}, level >= 100 ? 0.36f : level >= 10 ? 0.48f : 0.62f);
}

void FillUnit(BoardUnit* unit, const FighterModel& m, int level) {
  unit->currentLevel = level;
  unit->_charactor = m.holder->transform();
  unit->skinTheme1 = m.skin1;
  unit->skinTheme2 = m.skin2;
  unit->renderSkinTheme1 = m.body1;
  unit->renderSkinTheme2 = m.body2;
  unit->render = m.body1;
  // The board is seen from above and behind the squad: the number sits on the back.
  unit->textMesh = Number(m.holder->transform(), level, -0.40f);
  unit->mergeEff = MergeGlow(unit->transform());
  unit->vfxDeath = "DeathEffect";
  const HealthBarParts bar = AddHealthBar(unit->transform(), 2.6f, 1.0f);
  unit->healthBar = bar.fill;
  unit->activeHealthBar = bar.root;
  unit->agent = unit->gameObject()->GetComponent<NavMeshAgent>();
}

void UnitVolume(GameObject* go) {
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0, 0.8f, 0};
  box->size = {1.0f, 1.6f, 1.0f};
  go->AddComponent<Rigidbody>()->isKinematic = true;
  go->AddComponent<NavMeshAgent>()->stoppingDistance = 0.5f;
}

void RegisterShooter() {
  Templates::Register(
      kBoardShooterTemplate,
      [](const Json& p, Transform* parent) {
        const int level = IntField(p, "level", 2);
        GameObject* go = Body("CharFinish1", "2048", parent);
        UnitVolume(go);
        auto* unit = go->AddComponent<CharFinish1>();
        const FighterModel m = BoardModel(go->transform(), level, true);
        FillUnit(unit, m, level);
        unit->firePos = Point("FirePos", go->transform(), {0.3f, 1.0f, 0.75f});
        // One model animates both skins, so either theme plays on the same animator.
        unit->animTheme1 = m.holder->GetComponent<Animator>();
        unit->animTheme2 = unit->animTheme1;
        go->SetActive(true);
        return go;
      },
      {{{"level", Kind::Integer, 1, 1 << 30}}});
}

void RegisterMelee() {
  Templates::Register(
      kBoardMeleeTemplate,
      [](const Json& p, Transform* parent) {
        const int level = IntField(p, "level", 3);
        GameObject* go = Body("TeammateFinish", "Teammate", parent);
        UnitVolume(go);
        auto* unit = go->AddComponent<TeammateController>();
        const FighterModel m = BoardModel(go->transform(), level, false);
        FillUnit(unit, m, level);
        unit->teammateAnim = m.holder->GetComponent<Animator>();
        // One weapon per melee step and character theme, longer and harder-hitting at every
        // step; the unit shows the one its level and theme call for.
        Transform* hand = Point("Hand", m.holder->transform(), {0.38f, 0.95f, 0.25f});
        for (int i = 0; i < TeammateController::kWeaponSteps; ++i) {
          const float length = 0.9f + 0.1f * static_cast<float>(i);
          const float damage = static_cast<float>(3 << i);
          GameObject* sword = MeleeWeapon("Sword" + std::to_string(i), "TeammateWeapon", hand, SwordMesh(), length, damage, false);
          GameObject* hammer = MeleeWeapon("Hammer" + std::to_string(i), "TeammateWeapon", hand, HammerMesh(), length, damage, false);
          sword->SetActive(false);
          hammer->SetActive(false);
          unit->_weaponTheme1.emplace_back(sword);
          unit->_weaponTheme2.emplace_back(hammer);
        }
        go->SetActive(true);
        return go;
      },
      {{{"level", Kind::Integer, 1, 1 << 30}}});
}

// A fighter of the finish that is no board unit (an enemy or a defender): the squad's model with
// its number, muzzle, death effect and health bar. The number goes on the side the camera sees:
// the chest of an enemy, which faces the squad, the back of a defender.
Char2048* FinishFighter(GameObject* go, Char2048::Type type, int level, bool gun) {
  auto* fighter = go->AddComponent<Char2048>();
  fighter->type = type;
  fighter->currentLevel = level;
  fighter->canMerge = false;
  const FighterModel m = BoardModel(go->transform(), level, gun);
  WearFighterModel(fighter, m);
  const bool enemy = type == Char2048::Type::EnemyShoot || type == Char2048::Type::EnemyMelee;
  fighter->textMesh = Number(m.holder->transform(), level, enemy ? 0.40f : -0.40f);
  if (enemy) fighter->textMesh->transform()->SetLocalEulerAngles({0, 180, 0});
  fighter->firePos = Point("FirePos", go->transform(), {0.3f, 1.0f, 0.75f});
  fighter->vfxDeath = "DeathEffect";
  const HealthBarParts bar = AddHealthBar(go->transform(), 2.6f, 1.0f);
  fighter->healthBar = bar.fill;
  fighter->activeHealthBar = bar.root;
  return fighter;
}

const std::vector<std::string> kEnemyTypes{"EnemyShoot", "EnemyMelee"};

void RegisterEnemy() {
  Templates::Register(
      "BoardEnemy",
      [](const Json& p, Transform* parent) {
        const int level = IntField(p, "level", 2);
        const bool melee = TextField(p, "type", "EnemyShoot") == "EnemyMelee";
        GameObject* go = Body("Enemy", "Enemy", parent);
        // Facing the oncoming squad.
        go->transform()->SetLocalEulerAngles({0, 180, 0});
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->center = {0, 0.8f, 0};
        capsule->radius = 0.5f;
        capsule->height = 1.6f;
        go->AddComponent<Rigidbody>()->isKinematic = true;
        go->AddComponent<NavMeshAgent>()->stoppingDistance = 0.5f;

        Char2048* fighter = FinishFighter(go, melee ? Char2048::Type::EnemyMelee : Char2048::Type::EnemyShoot, level, !melee);
        if (melee) {
          Transform* hand = Point("Hand", fighter->charactor.Get(), {0.38f, 0.95f, 0.25f});
          MeleeWeapon("EnemyWeapon", "EnemyWeapon", hand, SwordMesh(), 1.0f, static_cast<float>(level), true);
        }

        auto* controller = go->AddComponent<EnemyController>();
        controller->vfxDeath = "DeathEffect";
        go->SetActive(true);
        return go;
      },
      {{{"level", Kind::Integer, 1, 1 << 30}, {"type", Kind::Text, 0, 0, kEnemyTypes}}});
}

// A defender stands where the level puts it, facing down the track towards the enemies, and
// shoots whichever is nearest once the fight is on.
void RegisterDefender() {
  Templates::Register(
      "BoardDefender",
      [](const Json& p, Transform* parent) {
        const int level = IntField(p, "level", 2);
        // Tagged as the squad's fighters are, so that a melee enemy walking into it stops to strike.
        GameObject* go = Body("Defender", "2048", parent);
        UnitVolume(go);
        FinishFighter(go, Char2048::Type::Player, level, true);
        go->AddComponent<PlayerHealth>();
        go->SetActive(true);
        return go;
      },
      {{{"level", Kind::Integer, 1, 1 << 30}}});
}

}  // namespace

void RegisterBoardTemplates() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterShooter();
    RegisterMelee();
    RegisterEnemy();
    RegisterDefender();
  });
}

}  // namespace content
