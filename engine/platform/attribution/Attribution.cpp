#include "engine/platform/attribution/Attribution.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace engine::attribution {

/// Runs the SDK's answers from the frame loop; its end is the end of the SDK's run.
class AttributionClock : public Behaviour {
 public:
  void Update() override { Attribution::Tick(); }
  void OnDestroy() override;
};

namespace {

struct SdkState {
  bool started = false;
  Environment environment = Environment::Production;
  LogLevel logLevel = LogLevel::Info;
  long eventCount = 0;
  std::vector<std::pair<long, std::function<void()>>> pending;  // (frame due, answer)
  Ref<AttributionClock> clock;
};

SdkState& S() { return RunLocal<SdkState>(); }

// Before Start the SDK speaks at its default level.
void Say(LogLevel level, const std::string& text) {
  if (level < S().logLevel) return;
  const std::string line = "Attribution: " + text;
  if (level >= LogLevel::Error) Log::Error(line);
  else if (level == LogLevel::Warn) Log::Warning(line);
  else Log::Info(line);
}

// The clock's end tells the SDK that its run is over, so it exists from Start on.
void EnsureClock() {
  SdkState& s = S();
  if (s.clock) return;
  GameObject* go = GameObject::Create("Attribution");
  s.clock = go->AddComponent<AttributionClock>();
  GameObject::DontDestroyOnLoad(go);
}

void Later(std::function<void()> fn) {
  SdkState& s = S();
  EnsureClock();
  s.pending.emplace_back(World::Current().GetTime().frameCount + 1, std::move(fn));
}

const char* EnvironmentName(Environment e) { return e == Environment::Sandbox ? "sandbox" : "production"; }

// One id per data folder, as one id per installation on the device.
std::string AdidFor(const std::string& folder) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : folder) h = (h ^ c) * 1099511628211ull;
  std::string out;
  for (int half = 0; half < 2; ++half) {
    uint64_t z = (h += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(z));
    out += buf;
  }
  return out;
}

}  // namespace

void AttributionClock::OnDestroy() {
  if (S().clock.Get() == this) Attribution::EndRun();
}

void Attribution::Start(const Config& config) {
  SdkState& s = S();
  if (s.started) {
    Say(LogLevel::Warn, "already started; the new configuration is ignored");
    return;
  }
  EnsureClock();
  s.started = true;
  s.environment = config.environment;
  s.logLevel = config.logLevel == LogLevel::Suppress && !config.allowSuppressLogLevel ? LogLevel::Assert
                                                                                      : config.logLevel;
  Say(LogLevel::Info, std::string("started in the ") + EnvironmentName(s.environment) + " environment");
  if (config.attributionChanged) {
    auto callback = config.attributionChanged;
    Later([callback] {
      AttributionData data;
      data.adid = AdidFor(Application::PersistentDataPath());
      callback(data);
    });
  }
}

bool Attribution::IsStarted() { return S().started; }

void Attribution::TrackEvent(const std::string& eventToken) {
  SdkState& s = S();
  if (!s.started) {
    Say(LogLevel::Warn, "an event was tracked before the SDK started; it is dropped");
    return;
  }
  const long seq = ++s.eventCount;
  nlohmann::json line = nlohmann::json::object();
  line["seq"] = seq;
  line["event"] = eventToken;
  line["time"] = World::HasCurrent() ? World::Current().GetTime().realtimeSinceStartup : 0.0;
  line["environment"] = EnvironmentName(s.environment);
  const std::filesystem::path path = EventFilePath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // A log of what would have been sent: appending is what it is for, and a torn last line after a
  // crash loses one event, nothing before it.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << line.dump() << '\n';
  out.flush();
  if (!out) {
    Say(LogLevel::Error, "cannot write the event file '" + path.string() + "': " + std::strerror(errno));
    return;
  }
  Say(LogLevel::Verbose, "event " + std::to_string(seq) + " tracked");
}

void Attribution::GetAdid(std::function<void(const std::string&)> onAdid) {
  if (!onAdid) return;
  Later([onAdid = std::move(onAdid)] { onAdid(AdidFor(Application::PersistentDataPath())); });
}

std::string Attribution::EventFilePath() { return Application::PersistentDataPath() + "/attribution_events.jsonl"; }

void Attribution::Reset() {
  const Ref<AttributionClock> clock = S().clock;
  S() = SdkState{};
  S().clock = clock;
}

void Attribution::EndRun() { S() = SdkState{}; }

void Attribution::Tick() {
  SdkState& s = S();
  const long frame = World::Current().GetTime().frameCount;
  // Answers asked for by an answer wait for a later frame.
  std::vector<std::function<void()>> due;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    if (it->first <= frame) {
      due.push_back(std::move(it->second));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& fn : due) World::Guard(s.clock.Get(), "an attribution answer", fn);
}

}  // namespace engine::attribution
