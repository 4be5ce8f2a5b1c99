/*
 * Takes a fighter from idle to squad member in two one-time steps, each guarded by its own flag.
 * Anim2048 must come first: it sets _joining, without which ChangeTo2048 returns, and starts the
 * slide to the place beside the member. ChangeTo2048 puts the fighter under the squad and turns
 * its box off; the end of the slide turns the box on again and disables this component, which
 * stops Update's weapon switching.
 */
#include "game/runner/Collect2048.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Char2048.h"
#include "game/runner/PlayerController.h"
#include "game/runner/RunTuning.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

float Collect2048::timeAnim() {
  const ::DataConfig* c = RunTuning();
  return c ? c->timeAnimTween : 0.0f;
}
const ::DataConfig& Collect2048::dataConfig() { return Kelvana::Gameplay::dataConfig(); }
TypeTheme Collect2048::typeTheme() { return Kelvana::Gameplay::typeTheme(); }
TypeThemeChar Collect2048::typeThemeChar() {
  const ::DataConfig* c = RunTuning();
  return c ? c->typeThemeChar : TypeThemeChar::Theme1;
}

PlayerController* Collect2048::playerController() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

void Collect2048::ChooseSkin() {
  const bool second = typeThemeChar() == TypeThemeChar::Theme2;
  Show(second ? skinTheme1 : skinTheme2, false);
  Show(second ? skinTheme2 : skinTheme1, true);
  charactorAnim = second ? animTheme2 : animTheme1;
}

void Collect2048::Start() {
  ChooseSkin();
  if (charactorAnim) charactorAnim->SetTrigger("IdleCollect");
  if (!char2048) return;
  switch (char2048->type) {
    case Char2048::Type::Teammate:
    case Char2048::Type::EnemyMelee: Show(Sword, true); break;
    case Char2048::Type::EnemyShoot: Show(Gun2, true); break;
    case Char2048::Type::Player: break;
  }
}

// Once the runner attacks, weapons follow the type: Gun3 for Player and EnemyShoot, Sword for the
// other two.
void Collect2048::Update() {
  PlayerController* p = playerController();
  if (!p || !p->charIsAttack || !char2048) return;
  const Char2048::Type t = char2048->type;
  const bool shooter = t == Char2048::Type::Player || t == Char2048::Type::EnemyShoot;
  Show(Gun1, false);
  Show(Gun2, false);
  Show(Gun3, shooter);
  Show(Sword, !shooter);
}

void Collect2048::Anim2048(engine::Transform* tf, std::function<void()> a, int multiply) {
  if (_joining || !tf) return;
  _joining = true;
  ++Kelvana::RunStats::Current().joins;
  Show(textGO2, true);
  Show(textGO1, false);
  if (Char2048* member = char2048.Get()) {
    member->SetEnabled(true);
    member->canMerge = false;
  }
  engine::Ref<Collect2048> self(this);
  // The target is local, so it lies beside tf only when both have the same parent, which
  // ChangeTo2048 provides. For a member at -1 and multiply -1 it is -2.
  const float x = tf->LocalPosition().x + static_cast<float>(multiply);
  engine::Tweens::LocalMove(transform(), {x, 0, 0}, timeAnim())
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, a] {
        // The action runs even if the fighter is gone by then, so it must not count on the fighter
        // still existing.
        if (a) a();
        if (!self) return;
        if (auto* box = self->gameObject()->GetComponent<engine::BoxCollider>()) box->enabled = true;
        self->SetEnabled(false);
      });
  Show(Gun2, false);
  Show(Gun1, true);
}

void Collect2048::ChangeTo2048(engine::Transform* tf) {
  if (!_joining || _handedOver || !tf) return;
  _handedOver = true;
  engine::GameObject* go = gameObject();
  if (auto* box = go->GetComponent<engine::BoxCollider>()) box->enabled = false;
  // Members meet each other by collision, which needs a moving body on one side: a joined fighter
  // must be able to merge with another joined fighter too.
  if (!go->GetComponent<engine::Rigidbody>()) go->AddComponent<engine::Rigidbody>()->useGravity = false;
  transform()->SetParent(tf, true);
  // A hand-over before Start finds no animator chosen yet, and the run trigger below would be
  // skipped.
  if (!charactorAnim) ChooseSkin();
  const TypeTheme theme = typeTheme();
  const engine::Vector3 facing = theme == TypeTheme::Theme4 ? engine::Vector3{0, 180, 0} : engine::Vector3{0, 0, 0};
  engine::Tweens::LocalRotate(transform(), facing, timeAnim()).SetEase(engine::Ease::Linear);
  if (charactorAnim) charactorAnim->SetTrigger(theme == TypeTheme::Theme2 ? "Run2" : "RunChar");
  // Squad members resolve contacts by tag, so from here on they meet this fighter as one of their
  // own.
  go->SetTag("2048");
}
