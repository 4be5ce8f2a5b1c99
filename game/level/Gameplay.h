#pragma once
// The gameplay scene: one attempt at one level. On its first frame it waits for boot, builds the
// level the profile's level number picks from the catalogue, hands the track to the runner and
// opens the home screen and the money display above itself. Then it runs a five-state machine
// (Init, Play, Win, Lose, Goal) whose end states pay, advance the profile and switch screens.
//
// Every game component reaches it through the static Instance(): the tuning record, the level's
// theme, the runner, the finish and the touch field. The level's coin counters are static too;
// the screens read and clear them.
//
// The first end state entered is final for the attempt: once Win or Lose has been entered, both
// further requests are refused with one log line, so the reward is paid and the level advanced at
// most once however the end flags and the test buttons come in afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/level/DataConfig.h"
#include "game/level/DataConfigSO.h"
#include "game/shell/SceneBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class PlayerController;
class FinishController;
class FixedTouchField;

namespace Kelvana {

class Level;
class HomeUI;

class Gameplay : public Scene {
 public:
  enum class State : std::int32_t { Init = 0, Play = 1, Win = 2, Lose = 3, Goal = 4 };

  // Editor-set unless stated.
  TypeTheme typeThemeGameplay = TypeTheme::Theme1;                  // copied from the level
  TypeBulletTheme typeThemeBulletGameplay = TypeBulletTheme::BulletTheme1;  // copied from the level
  engine::Ref<engine::Label> levelText;      // "Level {0}"
  engine::Ref<engine::Button> settingButton;  // opens the settings popup
  engine::Ref<engine::Button> giftCodeButton;  // opens the gift-code popup
  engine::Ref<engine::Button> giftCoinBtn;    // asks the ad manager for a rewarded ad
  engine::Ref<engine::Button> winButton;      // test control: forces Win
  engine::Ref<engine::Button> loseButton;     // test control: forces Lose
  bool needLoad = true;   // load the level template; false: use the Level placed under this object
  bool isTest = false;    // with needLoad: load levelTest instead of the catalogue entry
  std::string levelTest;  // name of the test level template
  bool isGoal = false;    // scene data, never changed by the game
  /// Source of the shared tuning record; loaded on creation when the scene left it empty.
  std::shared_ptr<const DataConfigSO> dataConfigSO;
  engine::Ref<FixedTouchField> touchField;
  engine::Ref<PlayerController> playerController;
  engine::Ref<FinishController> finishController;  // set when the level is built
  engine::Ref<HomeUI> homeUI;                      // set on entering Play
  float distance = 0;  // world z from the runner to the finish, taken when the level is built

  /// The gameplay component of the running level, or null.
  static Gameplay* Instance();
  /// Coins earned during the current level (cleared by each level build).
  static std::int32_t CoinsEarned();
  static void SetCoinsEarned(std::int32_t value);
  /// Coins spent in the shop during the current level (never touched here).
  static std::int32_t CoinsLost();
  static void SetCoinsLost(std::int32_t value);
  /// The tuning record of the running level (Instance()'s asset). Throws std::logic_error when
  /// there is no gameplay component or it holds no tuning.
  static const ::DataConfig& dataConfig();
  /// The theme of the running level.
  static TypeTheme typeTheme();

  /// The level in play; null until it is built.
  Kelvana::Level* Level() const;
  State CurrentState() const { return _state; }
  /// Win or Lose has been entered: the attempt is over.
  bool Ended() const { return _state == State::Win || _state == State::Lose; }

  /// Builds the level (the completion callback of boot).
  void Init();
  void Play();
  void Win();
  void Lose();
  void Goal();
  /// Stores newState and runs its entry actions, unless it is the current one or the attempt has
  /// already ended. A value outside the enumeration throws std::out_of_range.
  void ChangeState(State newState);

  /// The catalogue entry for profile level `level`: entry (level − 1) mod N, wrapping past the end
  /// (and before the start, for a level below 1). Throws std::runtime_error for an empty catalogue.
  static const std::string& LevelName(std::int32_t level, const std::vector<std::string>& catalogue);

  /// Starts the level again with a fresh home screen and money display: queues their closes
  /// before the reload of the gameplay scene. Every restart outside the win and lose screens
  /// goes through here.
  static void ReloadLevel();
  /// Stops every running tween and delayed call without completing them, except the shell's
  /// transition tweens, so a queued screen change never waits for a fade that was killed.
  static void StopAllTweens();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// Fills the bullet and hit-effect pools for what the loaded level can need, before its first frame.
  void WarmPools();
  void EnterState();
  void EnterPlay();
  void EnterWin();
  void EnterLose();
  void EnterGoal();
  void WireButtons();
  /// Builds the level `name` under this object: the registered template "Levels/<name>", or else
  /// the level file of that name. Throws naming the level when neither exists or the file is bad.
  Kelvana::Level* LoadLevel(const std::string& name);
  /// The home screen to talk to: the one taken on Play, else the open one, else null.
  HomeUI* CurrentHomeUI();

  State _state = State::Init;
  engine::Ref<Kelvana::Level> _level;
  bool _refusalLogged = false;  // a refused request after the end is logged once
};

const char* ToString(Gameplay::State state);

}  // namespace Kelvana
