/*
 * Runs one attempt at a level, from building it to switching to the win or lose screen. Awake
 * registers the object in per-run statics, through which other code reaches the tuning, theme and
 * coin counters. Start hands Init to boot as a callback; Init builds the level, measures the track
 * and warms the pools. After that, button handlers and the runner's flags polled in Update lead to
 * ChangeState, which stores the state before running its entry actions. Those actions work largely
 * through ad and delayed callbacks, which may fire after this object is gone, so they use statics
 * or test a Ref first.
 */
#include "game/level/Gameplay.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/platform/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/finish/FinishController.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/HomeUI.h"
#include "game/services/Ads.h"
#include "game/services/AdsManager.h"
#include "game/services/Profile.h"
#include "game/services/SoundManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/SceneManager.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

namespace {
// Per-run state of the class, in one place.
struct GameplayStatics {
  engine::Ref<Gameplay> instance;
  std::int32_t coinsEarned = 0;
  std::int32_t coinsLost = 0;
};
// The run's own: a new run starts afresh.
GameplayStatics& Statics() { return engine::RunLocal<GameplayStatics>(); }

void ShowRewardedAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd();
}

// The level number is read at the moment of the call, so EnterWin's key still names the level just
// finished: on level 7, "Win" gives "level_7_Win".
std::string Place(const char* what) { return "level_" + std::to_string(Profile::Level()) + "_" + what; }
}  // namespace

Gameplay* Gameplay::Instance() { return Statics().instance.Get(); }
std::int32_t Gameplay::CoinsEarned() { return Statics().coinsEarned; }
void Gameplay::SetCoinsEarned(std::int32_t value) { Statics().coinsEarned = value; }
std::int32_t Gameplay::CoinsLost() { return Statics().coinsLost; }
void Gameplay::SetCoinsLost(std::int32_t value) { Statics().coinsLost = value; }

// The reference points into the asset held by dataConfigSO, so callers must not keep it beyond
// that asset's lifetime.
const ::DataConfig& Gameplay::dataConfig() {
  Gameplay* g = Instance();
  if (!g || !g->dataConfigSO) throw std::logic_error("Gameplay: no gameplay scene with tuning data is running");
  return g->dataConfigSO->DataConfig;
}

// Unlike dataConfig(), this does not throw without a gameplay component but falls back to Theme1.
TypeTheme Gameplay::typeTheme() {
  Gameplay* g = Instance();
  return g ? g->typeThemeGameplay : TypeTheme::Theme1;
}

Kelvana::Level* Gameplay::Level() const { return _level.Get(); }

const std::string& Gameplay::LevelName(std::int32_t level, const std::vector<std::string>& catalogue) {
  if (catalogue.empty()) throw std::runtime_error("Levels: the level catalogue holds no level; the game cannot start");
  const auto n = static_cast<std::int64_t>(catalogue.size());
  // With 3 entries, level 7 gives 6 % 3 = 0, the first entry. Level 0 gives -1 % 3 = -1, because
  // C++ keeps the sign of the dividend, and adding n turns that into 2, the last entry. The 64-bit
  // arithmetic keeps level - 1 from overflowing at the smallest 32-bit level.
  std::int64_t i = (static_cast<std::int64_t>(level) - 1) % n;
  if (i < 0) i += n;
  return catalogue[static_cast<size_t>(i)];
}

void Gameplay::ReloadLevel() {
  // A fresh attempt gets a fresh home screen and money display, as after the win and lose screens.
  SceneManager::CloseScene(SceneID::HomeUI);
  SceneManager::CloseScene(SceneID::GlobalUI);
  SceneManager::ReloadScene(SceneID::Gameplay);
}

void Gameplay::StopAllTweens() { engine::Tweens::KillAll(false, {kShellTweenId}); }

void Gameplay::Awake() {
  Statics().instance = this;
  // An asset already set on the scene object takes precedence over the shared one.
  if (!dataConfigSO) dataConfigSO = DataConfigSO::Load();
}

void Gameplay::OnDestroy() {
  // Cleared only while it still points here, so the late destruction of an old gameplay cannot
  // unregister a newer one that has already run Awake.
  if (Statics().instance == this) Statics().instance = nullptr;
}

void Gameplay::Start() {
  engine::Ref<Gameplay> self(this);
  GameManager::Init([self] {
    if (self) self->Init();
  });
  WireButtons();
  SceneManager::OpenScene(SceneID::HomeUI);
  SceneManager::OpenScene(SceneID::GlobalUI);
}

void Gameplay::WireButtons() {
  engine::Ref<Gameplay> self(this);
  // Each button is optional. Only the win and lose handlers need this object, so only they capture
  // the Ref and test it when clicked.
  if (settingButton) settingButton->onClick.AddListener([] { SceneManager::OpenPopup(SceneID::SettingUI); });
  if (giftCodeButton) giftCodeButton->onClick.AddListener([] { SceneManager::OpenPopup(SceneID::GiftCodeUI); });
  if (giftCoinBtn) giftCoinBtn->onClick.AddListener([] { ShowRewardedAd(); });
  if (winButton) winButton->onClick.AddListener([self] {
      if (self) self->Win();
    });
  if (loseButton) loseButton->onClick.AddListener([self] {
      if (self) self->Lose();
    });
}

void Gameplay::Init() {
  Kelvana::Level* level = nullptr;
  if (needLoad) {
    std::string name = levelTest;
    if (!isTest) {
      const std::int32_t number = Profile::Level();
      // The entry is copied into name, so nothing refers to the catalogue after this statement.
      name = LevelName(number, *LevelManager::Levels());
    }
    level = LoadLevel(name);
  } else {
    level = gameObject()->GetComponentInChildren<Kelvana::Level>(true);
    if (!level) throw std::runtime_error("Gameplay: no Level under the gameplay object");
  }
  _level = level;
  // The themes are copied before level->Init, so anything that asks typeTheme() during that call
  // already gets this level's theme.
  typeThemeGameplay = level->typeTheme;
  typeThemeBulletGameplay = level->typeBulletTheme;
  FinishController* finish = nullptr;
  level->Init(finish);
  finishController = finish;
  if (playerController) playerController->Init(level->splineComputer.Get());
  if (levelText) levelText->text = "Level " + std::to_string(Profile::Level());
  SceneManager::HideLoading();
  // Taken only after finishController is set and the runner has had its Init, since it is the full
  // length Update measures progress against. It stays 0 when either one is absent.
  distance = finishController && playerController
                 ? finishController->transform()->Position().z - playerController->transform()->Position().z
                 : 0.0f;
  SetCoinsEarned(0);
  WarmPools();
}

void Gameplay::WarmPools() {
  BulletPool* pool = BulletPool::Instance();
  if (!pool) return;
  // Every fighter of the level may shoot, and each keeps the shots of its last lifetime in the air,
  // one more in the step a shot lands. About one shot in two shows a hit while the last one plays.
  const int fighters = static_cast<int>(gameObject()->GetComponentsInChildren<Char2048>(true).size());
  const ::DataConfig& config = dataConfig();
  // A lifeTime of 1.5 and a fireRate of 3 give 4.5 shots in the air, so 5 + 1 = 6 per fighter; 4
  // fighters then need 24 bullets and 12 hit effects. A negative fireRate counts as 0, leaving one
  // shot per fighter, and the cap of 32 allows at most 33.
  const float inAir = std::min(std::max(0.0f, config.lifeTime * config.fireRate), 32.0f);  // odd tuning stays bounded
  const int perFighter = static_cast<int>(std::ceil(inAir)) + 1;
  const int bullets = fighters * perFighter;
  pool->Warm(bullets, bullets / 2);
}

Kelvana::Level* Gameplay::LoadLevel(const std::string& name) {
  const std::string path = "Levels/" + name;
  // A registered template of that name is the level; otherwise the level file.
  if (engine::Templates::Has(path)) {
    engine::GameObject* root = engine::Templates::Instantiate(path, engine::Json::object(), transform());
    Kelvana::Level* level = root->GetComponentInChildren<Kelvana::Level>(true);
    if (!level) throw std::runtime_error("Gameplay: the level template '" + path + "' has no Level component");
    return level;
  }
  // A name that fails IsSafeName is never resolved to a file; it ends in the same error as a level
  // that does not exist.
  const std::string file = engine::Resources::IsSafeName(path) ? engine::Resources::Resolve(path + ".json") : "";
  if (file.empty())
    throw std::runtime_error("Gameplay: the level '" + name + "' named by the catalogue has no template or file '" +
                             path + "'");
  // data refers into this shared object, so the pointer has to stay in scope until the level is
  // built and its themes are read.
  const std::shared_ptr<const LevelFile> shared = LevelFile::LoadShared(file);
  const LevelFile& data = *shared;
  const BuiltLevel built = LevelBuilder::Build(data, transform());
  engine::GameObject* root = built.root.Get();
  Kelvana::Level* level = root->GetComponent<Kelvana::Level>();
  if (!level) level = root->AddComponent<Kelvana::Level>();
  Tuning::Parse(data.typeTheme, level->typeTheme);
  Tuning::Parse(data.typeBulletTheme, level->typeBulletTheme);
  if (built.enemy) level->enemy = built.enemy->transform();
  return level;
}

void Gameplay::Play() { ChangeState(State::Play); }
void Gameplay::Win() { ChangeState(State::Win); }
void Gameplay::Lose() { ChangeState(State::Lose); }
void Gameplay::Goal() { ChangeState(State::Goal); }

void Gameplay::ChangeState(State newState) {
  const auto value = static_cast<std::int32_t>(newState);
  // Checked before anything else, so an invalid value throws even after the attempt has ended.
  if (value < 0 || value > static_cast<std::int32_t>(State::Goal))
    throw std::out_of_range("Gameplay: no state " + std::to_string(value));
  // Must come before the Ended() test: Update repeats its request each frame while the runner's
  // flag stays set, and that repeat should pass silently instead of being logged as refused.
  if (newState == _state) return;
  if (Ended()) {
    // The first end state is final: a second one would pay or show a screen again.
    if (!_refusalLogged) {
      engine::Log::Info(std::string("Gameplay: the attempt has ended in ") + ToString(_state) + "; " +
                        ToString(newState) + " ignored");
      _refusalLogged = true;
    }
    return;
  }
  // Stored before the entry actions run, so a request made from within them is judged against the
  // new state.
  _state = newState;
  EnterState();
}

void Gameplay::EnterState() {
  switch (_state) {
    case State::Init: return;
    case State::Play: return EnterPlay();
    case State::Win: return EnterWin();
    case State::Lose: return EnterLose();
    case State::Goal: return EnterGoal();
  }
  throw std::out_of_range("Gameplay: no state " + std::to_string(static_cast<std::int32_t>(_state)));
}

HomeUI* Gameplay::CurrentHomeUI() { return HomeUI::Instance(); }

void Gameplay::EnterPlay() {
  if (playerController) playerController->ChangeState(PlayerController::PlayerState::Run);
  homeUI = HomeUI::Instance();
  if (homeUI) homeUI->CloseUpdate();
}

void Gameplay::EnterWin() {
  Ads::ShowInterstitial(Place("Win"), [] {
    const std::int32_t level = Profile::Level();
    // Added to the counter instead of replacing it, so coins already earned in this level are
    // kept. Finishing level 7 adds 1400.
    SetCoinsEarned(CoinsEarned() + level * 200);
    if (GlobalUI* money = GlobalUI::Instance()) money->UpdateMoney(true);
    SoundManager::PlaySfx("win");
    engine::Tweens::DelayedCall(1.0f, [] {
      if (HomeUI* home = HomeUI::Instance()) home->EndTween();
      SceneManager::CloseScene(SceneID::HomeUI);
      SceneManager::OpenScene(SceneID::WinUI);
      ShowRewardedAd();
    });
    // Runs as soon as the delayed call is scheduled, not after it, so the profile already names
    // the next level when the win screen opens. The reward uses the local copy taken earlier and
    // is unaffected.
    Profile::SetLevel(level + 1);
  });
}

// The profile level is left alone, so the next build picks the same catalogue entry again.
void Gameplay::EnterLose() {
  if (playerController) playerController->ChangeState(PlayerController::PlayerState::Stop);
  SoundManager::PlaySfx("lose");
  if (HomeUI* home = CurrentHomeUI()) home->EndTween();
  engine::Tweens::DelayedCall(0.5f, [] {
    SceneManager::CloseScene(SceneID::HomeUI);
    SceneManager::OpenScene(SceneID::LoseUI);
    ShowRewardedAd();
    // Comes after the screen requests; the shell's own transition tweens are exempt, so the change
    // to the lose screen can still finish.
    StopAllTweens();
  });
}

// Goal is not an end state: Ended() stays false, so Win or Lose can still follow.
void Gameplay::EnterGoal() {
  engine::Ref<Gameplay> self(this);
  Ads::ShowInterstitial(Place("Goal"), [self] {
    if (!self) return;
    if (PlayerController* runner = self->playerController.Get()) {
      runner->ChangeState(PlayerController::PlayerState::Goal);
      if (ChildController* squad = runner->childController.Get()) squad->SetupToFinish1();
    }
    engine::Tweens::DelayedCall(2.0f, [] {
      // The home screen is looked up when the delay ends, since the one open now may have closed
      // by then.
      if (HomeUI* home = HomeUI::Instance()) home->ShowBuyGunButton();
    });
  });
}

void Gameplay::Update() {
  if (_state == State::Play) {
    HomeUI* home = CurrentHomeUI();
    if (home && finishController && playerController) {
      // With a distance of 100 and 25 left, the bar gets 1 - 0.25 = 0.75.
      const float left = finishController->transform()->Position().z - playerController->transform()->Position().z;
      // A level whose finish is where the runner starts counts as covered.
      home->SetProgressBar(distance != 0 ? 1 - left / distance : 1.0f);
    }
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
    StopAllTweens();
    ReloadLevel();
  }
  if (PlayerController* runner = playerController.Get()) {
    // isWin is tested first, so if both flags are set in the same frame Win becomes final and Lose
    // is refused. charIsAttack is cleared on every frame a flag is set, even when the state change
    // itself is ignored.
    if (runner->isWin) {
      ChangeState(State::Win);
      runner->charIsAttack = false;
    }
    if (runner->isLose) {
      ChangeState(State::Lose);
      runner->charIsAttack = false;
    }
  }
}

const char* ToString(Gameplay::State state) {
  switch (state) {
    case Gameplay::State::Init: return "Init";
    case Gameplay::State::Play: return "Play";
    case Gameplay::State::Win: return "Win";
    case Gameplay::State::Lose: return "Lose";
    case Gameplay::State::Goal: return "Goal";
  }
  // Reached only by a value cast from outside the enumeration.
  return "?";
}

}  // namespace Kelvana
