#include "content/fighters/FighterTemplates.h"

#include <mutex>
#include <string>
#include <vector>

#include "content/TemplateFields.h"
#include "content/fighters/FighterRig.h"
#include "content/level/PieceLook.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/runner/Char2048.h"
#include "game/runner/TrackPieces.h"
#include "game/runner/effects/AnimEventJump.h"

namespace content {

using namespace engine;

namespace {

using Kind = TemplateFieldKind;

const std::vector<std::string> kFighterTypes{"Player", "Teammate", "EnemyShoot", "EnemyMelee"};

Char2048::Type TypeOf(const std::string& name) {
  for (size_t i = 0; i < kFighterTypes.size(); ++i)
    if (kFighterTypes[i] == name) return static_cast<Char2048::Type>(i);
  return Char2048::Type::Player;
}

Transform* FirePoint(const char* name, Transform* parent, float yaw) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition({0.3f, 1.0f, 0.75f});
  go->transform()->SetLocalEulerAngles({0, yaw, 0});
  return go->transform();
}

// Gold sparks that fly up from a fighter that picked up money; the rules switch it on.
GameObject* CoinSparks(Transform* parent) {
  GameObject* go = Templates::Instantiate("CoinEffect", Json::object(), parent);
  go->transform()->SetLocalPosition({0, 1.4f, 0});
  go->SetActive(false);
  return go;
}

// The shared body of both templates: root with the member component, rig, label, firing points.
Char2048* BuildFighter(const char* name, const Json& p, Transform* parent) {
  const int level = IntField(p, "level", 2);
  GameObject* go = GameObject::Create(name, parent);
  auto* box = go->AddComponent<BoxCollider>();
  // Exactly one unit wide: neighbours one unit apart touch within the contact offset and merge.
  box->center = {0, 0.8f, 0};
  box->size = {1.0f, 1.6f, 0.9f};
  go->AddComponent<BlobShadow>()->radius = 0.55f;

  auto* member = go->AddComponent<Char2048>();
  member->type = TypeOf(TextField(p, "type", "Player"));
  member->currentLevel = level;
  member->vfxDeath = "DeathEffect";
  const FighterModel model = BuildFighterModel(go->transform(), FighterColor(level));
  WearFighterModel(member, model);
  // The jump clip's events switch the member's box off while it is in the air.
  model.holder->AddComponent<AnimEventJump>();
  // On the back, as the camera follows the squad from behind; under the model, so it grows with
  // the fighter and stays on the torso's surface.
  member->textMesh = Label(model.holder->transform(), std::to_string(level), {0, 0.95f, -0.40f}, level >= 100 ? 0.36f : level >= 10 ? 0.48f : 0.62f);
  member->firePos = FirePoint("FirePos", go->transform(), 0);
  member->firePos1 = FirePoint("FirePos1", go->transform(), -15);
  member->firePos2 = FirePoint("FirePos2", go->transform(), 15);
  member->particle = CoinSparks(go->transform());
  return member;
}

const TemplateField kLevel{"level", Kind::Integer, 1, 1 << 30};
const TemplateField kType{"type", Kind::Text, 0, 0, kFighterTypes};

void RegisterFighter() {
  Templates::Register(
      "Fighter",
      [](const Json& p, Transform* parent) {
        Char2048* member = BuildFighter("Char2048", p, parent);
        GameObject* go = member->gameObject();
        go->SetTag("2048");
        // Dynamic, so that members touching idle fighters and each other get collision messages;
        // nothing pushes bodies apart and gravity is off, so it stays where the squad puts it.
        auto* body = go->AddComponent<Rigidbody>();
        body->useGravity = false;
        member->charactorAnim->SetTrigger("RunChar");
        return go;
      },
      {{kLevel, kType}});
}

void RegisterRecruit() {
  Templates::Register(
      "Recruit",
      [](const Json& p, Transform* parent) {
        Char2048* member = BuildFighter("Collect2048", p, parent);
        GameObject* go = member->gameObject();
        go->SetTag("Collect2048");
        member->SetEnabled(false);  // woken when it joins
        member->canMerge = false;
        auto* collect = go->AddComponent<Collect2048>();
        // Its number shows on a label towards the camera ("textGO1") while it waits, the member's
        // own label ("textGO2") once it runs with the squad. The model faces the way the squad
        // runs: joining turns the fighter, not its model.
        member->textMesh->gameObject()->SetName("textGO2");
        member->textMesh->gameObject()->SetActive(false);
        const int level = IntField(p, "level", 2);
        GameObject* idleLabel = Label(go->transform(), std::to_string(level), {0, 1.0f, -0.55f}, level >= 10 ? 0.55f : 0.72f)->gameObject();
        idleLabel->SetName("textGO1");
        collect->char2048 = member;
        collect->textGO1 = idleLabel;
        collect->textGO2 = member->textMesh->gameObject();
        collect->skinTheme1 = member->skinTheme1;
        collect->skinTheme2 = member->skinTheme2;
        collect->animTheme1 = member->charactorAnim;
        collect->animTheme2 = member->charactorAnim;
        member->charactorAnim->SetTrigger("IdleCollect");
        // Standing on a base it waits with its box off; the base switches it on once it drops.
        go->GetComponent<BoxCollider>()->enabled = !BoolField(p, "onBase", false);
        return go;
      },
      {{kLevel, kType, {"onBase", Kind::Bool}}});
}

}  // namespace

void WearFighterModel(Char2048* fighter, const FighterModel& model) {
  fighter->charactor = model.holder->transform();
  fighter->charactorAnim = model.holder->GetComponent<Animator>();
  fighter->skinTheme1 = model.skin1;
  fighter->skinTheme2 = model.skin2;
  fighter->renderSkinTheme1 = model.body1;
  fighter->renderSkinTheme2 = model.body2;
  fighter->render = model.body1;
  fighter->_skin = {model.body1, model.body2};
}

void RegisterFighterTemplates() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterFighter();
    RegisterRecruit();
  });
}

}  // namespace content
