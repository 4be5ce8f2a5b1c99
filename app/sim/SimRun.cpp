#include "app/sim/SimRun.h"

#include <array>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "app/Session.h"
#include "app/sim/AllocationCounter.h"
#include "app/sim/AttemptWatch.h"
#include "app/sim/Bot.h"
#include "app/sim/InputRecorder.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/StateHash.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelManager.h"
#include "game/level/RunStats.h"
#include "game/services/Profile.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"

namespace app::sim {
namespace {

constexpr float kWidth = 540, kHeight = 960;
constexpr double kFrame = 1.0 / 60.0;
constexpr long kAllocationWindow = 600;

// Where throwaway run folders go. Nothing in them need ever reach a disk, yet the save is flushed
// to disk as it is written: runs side by side queue up behind each other's flushes on a disk's
// file system, so a memory-backed one is taken when there is one. A TMPDIR set by the user wins.
std::filesystem::path TemporaryRoot() {
  const char* chosen = std::getenv("TMPDIR");
  if (chosen && *chosen) return chosen;
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A fresh folder for the save file and settings, removed with the run.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (TemporaryRoot() / "kelvana-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder in " + pattern);
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Bot events go to the run's input for the coming frame, and into the recording.
class RunFinger : public FingerOutput {
 public:
  RunFinger(engine::Input& input, InputRecorder* recorder) : input_(input), recorder_(recorder) {}
  void Send(const engine::InputEvent& event) override {
    input_.Queue(event);
    if (recorder_) recorder_->Add(frame, event);
  }
  long frame = 1;

 private:
  engine::Input& input_;
  InputRecorder* recorder_;
};

// The state names a trace prints.
std::string StatesLine(long frame, const Kelvana::Gameplay& g) {
  std::string line = "frame " + std::to_string(frame) + ": gameplay " + Kelvana::ToString(g.CurrentState());
  if (const PlayerController* runner = g.playerController.Get()) {
    line += ", runner " + std::string(ToString(runner->CurrentState()));
    if (const ChildController* squad = runner->childController.Get()) {
      line += ", squad";
      for (const auto& m : squad->listChar2048s)
        if (m) line += " " + std::to_string(m->currentLevel) + "@" + std::to_string(m->transform()->Position().x).substr(0, 5);
    }
  }
  return line;
}

// Prints each contact as it is delivered (stays are left out: they repeat every step).
class ContactTrace : public engine::PhysicsWorld::ContactObserver {
 public:
  explicit ContactTrace(const std::function<void(const std::string&)>& out) : out_(out) {}
  long frame = 0;
  void OnContact(const char* hook, const engine::Collider& first, const engine::Collider& second) override {
    if (std::strcmp(hook, "OnTriggerStay") == 0) return;
    const std::string line = "frame " + std::to_string(frame) + ": " + hook + " " + Describe(first) + " ~ " + Describe(second);
    if (out_) out_(line);
    else std::printf("%s\n", line.c_str());
  }

 private:
  const std::function<void(const std::string&)>& out_;
  static std::string Describe(const engine::Collider& c) {
    const engine::GameObject* go = c.gameObject();
    const engine::Vector3 p = go->transform()->Position();
    char at[64];
    std::snprintf(at, sizeof at, " (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return go->Name() + " [" + go->Tag() + "]" + at;
  }
};

class Simulation {
 public:
  explicit Simulation(const SimSetup& setup) : setup_(setup) {
    choice_.level = setup.level, choice_.file = setup.file;
    choice_.Prepare();  // a bad file is reported before the run starts
    if (setup.dataDir.empty()) temporary_ = std::make_unique<TemporaryFolder>();
    SessionOptions o;
    o.headless = true;
    o.seed = setup.seed;
    o.dataDir = temporary_ ? temporary_->Path() : setup.dataDir;
    o.inputFile = setup.input;
    o.width = static_cast<int>(kWidth), o.height = static_cast<int>(kHeight);
    // Errors still reach standard error; the rest of the game's log would bury the results.
    o.errorsOnly = !setup.log;
    session_ = std::make_unique<Session>(o);
    if (!setup.record.empty()) recorder_ = std::make_unique<InputRecorder>();
    if (setup.input.empty()) bot_ = MakeBot(setup.bot, setup.seed);
    output_ = std::make_unique<RunFinger>(session_->World().GetInput(), recorder_.get());
    finger_ = std::make_unique<Finger>(*output_, kWidth, kHeight);
    figures_.seed = setup.seed;
    figures_.levelsAtGoal.reserve(64);  // taken mid-run: the run's own count of allocations stays clean
    if (setup.trace == "contacts") {
      contacts_ = std::make_unique<ContactTrace>(setup_.traceOut);
      session_->World().Physics().SetContactObserver(contacts_.get());
    }
  }
  ~Simulation() {
    if (contacts_) session_->World().Physics().SetContactObserver(nullptr);
  }

  RunFigures Run() {
    allocations_.fill(0);
    const auto start = std::chrono::steady_clock::now();
    bool running = true;
    while (running && session_->FramesRun() < setup_.frames) {
      const long frame = session_->FramesRun() + 1;
      output_->frame = frame;
      if (contacts_) contacts_->frame = frame;
      if (bot_) bot_->Drive(*finger_);
      allocations_[static_cast<size_t>(frame % (kAllocationWindow + 1))] = ThreadAllocations();
      if (!session_->Step(kFrame)) running = false;
      running = Observe(frame) && running;
      if (setup_.progress && frame % 600 == 0) setup_.progress(frame);
    }
    figures_.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before the figures are gathered: their lists are the sim's, not the run's.
    allocationsAtEnd_ = ThreadAllocations();
    if (session_->FirstSceneState() == FirstScene::Unreachable) throw std::runtime_error(session_->FirstSceneProblem());
    Finish();
    return figures_;
  }

 private:
  SimSetup setup_;
  LevelChoice choice_;
  std::unique_ptr<TemporaryFolder> temporary_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<RunFinger> output_;
  std::unique_ptr<Finger> finger_;
  std::unique_ptr<ContactTrace> contacts_;
  RunFigures figures_;
  std::array<size_t, kAllocationWindow + 1> allocations_{};
  size_t allocationsAtEnd_ = 0;
  engine::Ref<Kelvana::Gameplay> attempt_;  // the gameplay scene of the attempt in play
  bool attemptEnded_ = false;
  float startZ_ = 0;
  int levelsPlayed_ = 0;
  AttemptWatch watch_;
  bool watching_ = false;  // watch_ follows an attempt that has not been closed yet
  long attemptStart_ = 0;
  int lastGameplayState_ = -1, lastRunnerState_ = -1;
  size_t lastMembers_ = 0;

  bool PlaysGivenLevel() const { return choice_.Given(); }

  // Sets up each new gameplay scene before its first frame builds the level.
  void Prepare(Kelvana::Gameplay& g) {
    attempt_ = &g;
    attemptEnded_ = false;
    choice_.Apply(g);
  }

  // After each frame: false once the run is over.
  bool Observe(long frame) {
    Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
    if (!g) return true;
    if (attempt_.Get() != g) {
      // A reload after the win or lose screen: that level has been played, and its money and
      // level are settled. The ended attempt's scene is already gone by then, so its end is
      // remembered by the flag, not the scene.
      CloseAttempt(frame);
      if (attemptEnded_ && ++levelsPlayed_ >= setup_.runs) return false;
      Prepare(*g);
      figures_.level.clear();
      figures_.levelsAtGoal.clear();
      if (!PlaysGivenLevel()) watch_.Begin(""), watching_ = true, attemptStart_ = frame;
      return true;
    }
    if (!g->Level()) return true;
    if (watching_) {
      watch_.Observe(*g, frame);
      // A level that never ends (no goal, no loss) would hold the profile's run for ever.
      if (!watch_.Ended() && setup_.attemptFrames > 0 && frame - attemptStart_ >= setup_.attemptFrames) return false;
    }
    PlayerController* runner = g->playerController.Get();
    if (figures_.level.empty()) {
      figures_.level = g->isTest ? LevelChoice::NameOf(*g)
                                 : Kelvana::Gameplay::LevelName(Kelvana::Profile::Level(), *Kelvana::LevelManager::Levels());
      startZ_ = runner ? runner->transform()->Position().z : 0;
      watch_.Record().name = figures_.level;
    }
    if (runner) figures_.distance = runner->transform()->Position().z - startZ_;
    TrackBullets();
    if (setup_.trace == "states") TraceStates(frame, *g);
    using State = Kelvana::Gameplay::State;
    switch (g->CurrentState()) {
      case State::Goal:
        if (figures_.levelsAtGoal.empty() && runner) TakeSquad(*runner);
        if (PlaysGivenLevel()) return End(RunFigures::Outcome::GoalReached, frame);
        figures_.outcome = RunFigures::Outcome::GoalReached;
        return true;
      case State::Lose:
        if (PlaysGivenLevel()) return End(RunFigures::Outcome::Lost, frame);
        if (!attemptEnded_) figures_.outcome = RunFigures::Outcome::Lost, figures_.seconds = frame * kFrame;
        attemptEnded_ = true;
        return true;
      case State::Win:
        if (!attemptEnded_) figures_.outcome = RunFigures::Outcome::Won, figures_.seconds = frame * kFrame;
        attemptEnded_ = true;
        return true;
      default: return true;
    }
  }

  void CloseAttempt(long frame) {
    if (!watching_) return;
    watching_ = false;
    AttemptRecord record = watch_.Close(frame);
    record.strength = figures_.Strength();
    if (setup_.attemptDone) setup_.attemptDone(record);
    figures_.attempts.push_back(std::move(record));
  }

  bool End(RunFigures::Outcome outcome, long frame) {
    figures_.outcome = outcome;
    figures_.seconds = frame * kFrame;
    return false;
  }

  void TakeSquad(PlayerController& runner) {
    if (ChildController* squad = runner.childController.Get())
      for (const auto& m : squad->listChar2048s)
        if (m) figures_.levelsAtGoal.push_back(m->currentLevel);
  }

  void TrackBullets() {
    BulletPool* pool = BulletPool::Instance();
    if (!pool) return;
    const int64_t inFlight = Kelvana::RunStats::Current().bulletsMade - pool->bulletPool().CountInactive();
    if (inFlight > figures_.peakInFlight) figures_.peakInFlight = inFlight;
  }

  void TraceStates(long frame, const Kelvana::Gameplay& g) {
    const int gs = static_cast<int>(g.CurrentState());
    const PlayerController* runner = g.playerController.Get();
    const int rs = runner ? static_cast<int>(runner->CurrentState()) : -1;
    const ChildController* squad = runner ? runner->childController.Get() : nullptr;
    const size_t members = squad ? squad->listChar2048s.size() : 0;
    if (gs == lastGameplayState_ && rs == lastRunnerState_ && members == lastMembers_) return;
    lastGameplayState_ = gs, lastRunnerState_ = rs, lastMembers_ = members;
    const std::string line = StatesLine(frame, g);
    if (setup_.traceOut) setup_.traceOut(line);
    else std::printf("%s\n", line.c_str());
  }

  void Finish() {
    const long frames = session_->FramesRun();
    CloseAttempt(frames);
    figures_.frames = frames;
    if (figures_.outcome == RunFigures::Outcome::TimedOut || (!PlaysGivenLevel() && levelsPlayed_ < setup_.runs)) {
      if (frames >= setup_.frames) figures_.outcome = RunFigures::Outcome::TimedOut;
    }
    if (figures_.outcome == RunFigures::Outcome::TimedOut || figures_.seconds == 0) figures_.seconds = frames * kFrame;
    figures_.runs = PlaysGivenLevel() ? 1 : std::max(levelsPlayed_, 1);
    const Kelvana::RunStats& stats = Kelvana::RunStats::Current();
    figures_.merges = stats.merges;
    figures_.gatesTaken = stats.gatesTaken;
    figures_.joins = stats.joins;
    figures_.basesBroken = stats.basesBroken;
    figures_.coinsFromBoxes = stats.coinsFromBoxes;
    figures_.deathsDrop = stats.deathsDrop;
    figures_.deathsNormal = stats.deathsNormal;
    figures_.bulletsFired = stats.bulletsFired;
    figures_.bulletPool = stats.bulletsMade;
    if (BulletPool* pool = BulletPool::Instance()) {
      figures_.bulletsIdle = pool->bulletPool().CountInactive();
      figures_.effectsIdle = pool->bloodPool().CountInactive();
    }
    figures_.fixedSteps = session_->World().Physics().StepCount();
    figures_.TakeHorde(frames);
    if (AllocationsCounted() && frames > kAllocationWindow)
      figures_.allocationsLast600 = static_cast<int64_t>(
          allocationsAtEnd_ - allocations_[static_cast<size_t>((frames + 2) % (kAllocationWindow + 1))]);
    figures_.hash = StateHash(session_->World());
    if (recorder_) recorder_->Save(setup_.record);
  }
};

}  // namespace

RunFigures RunSim(const SimSetup& setup) {
  Simulation sim(setup);
  return sim.Run();
}

}  // namespace app::sim
