#include "game/level/Gameplay.h"

#include <stdexcept>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/HomeUI.h"

namespace Kelvana {

namespace {
// Per-run state of the class, in one place so that it can move into the run later.
struct GameplayStatics {
  engine::Ref<Gameplay> instance;
  std::int32_t coinsEarned = 0;
  std::int32_t coinsLost = 0;
};
GameplayStatics& Statics() {
  static GameplayStatics statics;
  return statics;
}
}  // namespace

Gameplay* Gameplay::Instance() { return Statics().instance.Get(); }
std::int32_t Gameplay::CoinsEarned() { return Statics().coinsEarned; }
void Gameplay::SetCoinsEarned(std::int32_t value) { Statics().coinsEarned = value; }
std::int32_t Gameplay::CoinsLost() { return Statics().coinsLost; }
void Gameplay::SetCoinsLost(std::int32_t value) { Statics().coinsLost = value; }

const ::DataConfig& Gameplay::dataConfig() {
  Gameplay* g = Instance();
  if (!g || !g->dataConfigSO) throw std::logic_error("Gameplay: no gameplay scene with tuning data is running");
  return g->dataConfigSO->DataConfig;
}

TypeTheme Gameplay::typeTheme() {
  Gameplay* g = Instance();
  return g ? g->typeThemeGameplay : TypeTheme::Theme1;
}

Kelvana::Level* Gameplay::Level() const { return _level.Get(); }

void Gameplay::Awake() { Statics().instance = this; }
void Gameplay::OnDestroy() {
  if (Statics().instance == this) Statics().instance = nullptr;
}
void Gameplay::Start() {}
void Gameplay::Update() {}
void Gameplay::Init() {}
void Gameplay::Play() { ChangeState(State::Play); }
void Gameplay::Win() { ChangeState(State::Win); }
void Gameplay::Lose() { ChangeState(State::Lose); }
void Gameplay::Goal() { ChangeState(State::Goal); }
void Gameplay::ChangeState(State newState) { _state = newState; }
const std::string& Gameplay::LevelName(std::int32_t, const std::vector<std::string>& catalogue) {
  return catalogue.at(0);
}
void Gameplay::ReloadLevel() {}
void Gameplay::StopAllTweens() {}
void Gameplay::EnterState() {}
void Gameplay::EnterPlay() {}
void Gameplay::EnterWin() {}
void Gameplay::EnterLose() {}
void Gameplay::EnterGoal() {}
void Gameplay::WireButtons() {}
HomeUI* Gameplay::CurrentHomeUI() { return HomeUI::Instance(); }

const char* ToString(Gameplay::State state) {
  switch (state) {
    case Gameplay::State::Init: return "Init";
    case Gameplay::State::Play: return "Play";
    case Gameplay::State::Win: return "Win";
    case Gameplay::State::Lose: return "Lose";
    case Gameplay::State::Goal: return "Goal";
  }
  return "?";
}

}  // namespace Kelvana
