/*
 * Simulates an ad network: how each load ends is drawn from a seeded generator, and each answer is
 * a function queued with a due time. The clock component calls Tick from the frame loop, which
 * runs the due answers; they move units and views to their next state and invoke the listeners, so
 * a public call does not notify from inside itself. Loads can only fill once Initialize has been
 * answered and a key is set. A full-screen ad must then be loaded before Show, while a view starts
 * loading when it is created. All of it shares one NetworkState per run.
 */
#include "engine/platform/ads/AdNetwork.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <random>
#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace engine::ads {

/// Runs the network from the frame loop; its end is the end of the network's run.
class AdNetworkClock : public Behaviour {
 public:
  void Update() override { AdNetwork::Tick(); }
  void OnDestroy() override;
};

namespace {

enum class InitPhase { NotStarted, Initializing, Initialized };
// A unit goes Idle, Loading, Ready, Showing and back to Idle. A failed load or a failed display
// also returns it to Idle, the only phase from which Load starts anything.
enum class UnitPhase { Idle, Loading, Ready, Showing };

/// How a load will end, decided when it starts so the draws follow the order of the calls.
struct LoadOutcome {
  bool filled = false;
  // Has a meaning only when filled is false.
  ErrorCode error = ErrorCode::Unspecified;
  double latency = 0;
};

// A unit and a view keep the answer of their load under way and the ad they hand out, so a load
// that keeps failing or a banner that keeps refreshing costs no allocation per answer: the
// scheduled answer only carries a pointer to its map entry (entries stay put until the run ends,
// which also drops every answer still pending).
struct Unit {
  UnitPhase phase = UnitPhase::Idle;
  uint64_t loadToken = 0;  // which load an answer belongs to
  LoadOutcome outcome;
  AdInfo ad;
};

struct View {
  AdViewState state;
  uint64_t generation = 0;  // the run's view; a load answer for an older one is dropped
  LoadOutcome outcome;
  AdInfo ad;
};

// An answer waiting for its time. The list is unsorted; Tick picks the smallest due and, among
// equals, the smallest seq, so answers due together run in the order they were scheduled.
struct Pending {
  double due;
  uint64_t seq;
  std::function<void()> fn;
};

// The one full-screen ad on screen. Its end can be queued twice, by the timer and by
// CloseShowingAd; the token lets the first one win and makes the other do nothing, even if a new
// ad is up by then.
struct Showing {
  AdInfo ad;
  double since = 0;
  double duration = 0;
  uint64_t token = 0;
};

using UnitKey = std::pair<AdFormat, std::string>;
// Looks units up by a unit id without copying it into a key.
struct UnitKeyLess {
  using is_transparent = void;
  // Compares owned and viewed keys in the same order, format first and then the id's bytes, as a
  // mixed lookup in the map needs.
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    if (a.first != b.first) return a.first < b.first;
    return std::string_view(a.second) < std::string_view(b.second);
  }
};
using UnitKeyView = std::pair<AdFormat, std::string_view>;

// Reset replaces all of this except the clock and the run count. EndRun is narrower: settings,
// key, listeners and the counters for seq and token survive it.
struct NetworkState {
  NetworkSettings settings;
  std::mt19937 rng;
  bool seeded = false;
  std::string sdkKey;
  InitPhase init = InitPhase::NotStarted;
  std::map<UnitKey, Unit, UnitKeyLess> units;
  std::map<UnitKey, View, UnitKeyLess> views;
  std::vector<Pending> pending;
  std::optional<Showing> showing;
  uint64_t nextSeq = 1;
  uint64_t nextToken = 1;
  uint64_t runs = 0;  // moves on when the run's units and views go (an answer's entry with them)
  Ref<AdNetworkClock> clock;

  EventList<const SdkConfiguration&> onInitialized;
  // Indexed by the number of the format, so the three full-screen formats must keep the values 0
  // to 2 in AdFormat.
  FullscreenEvents fullscreen[3];
  AdViewEvents adViews[2];
};

NetworkState& S() { return RunLocal<NetworkState>(); }

bool IsFullscreen(AdFormat f) {
  return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}
bool IsRewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

void RequireFullscreen(AdFormat f) {
  if (!IsFullscreen(f))
    throw std::invalid_argument(std::string("AdNetwork: ") + AdFormatName(f) + " is not a full-screen format");
}
void RequireView(AdFormat f) {
  if (IsFullscreen(f))
    throw std::invalid_argument(std::string("AdNetwork: ") + AdFormatName(f) + " is not a view format");
}

double Now() { return World::Current().GetTime().realtimeSinceStartup; }

std::mt19937& Rng() {
  NetworkState& s = S();
  // Seeded at the first draw, so a seed set before then is used; changing it later has no effect
  // until EndRun or Reset.
  if (!s.seeded) {
    s.rng.seed(s.settings.seed);
    s.seeded = true;
  }
  return s.rng;
}
// Written out rather than with the standard distributions, whose results differ between
// standard libraries: a seed must give the same ads everywhere.
double Uniform01() { return static_cast<double>(Rng()()) / 4294967296.0; }
// With lo 0.5, hi 1.5 and a draw of 0.25 the result is 0.75. An empty or reversed range gives lo
// and takes no number from the generator, which shifts the draws that follow.
double UniformIn(double lo, double hi) { return hi > lo ? lo + (hi - lo) * Uniform01() : lo; }

// Creates the clock at the first scheduled answer. Its object is kept across scene loads, since
// answers would otherwise stop with the scene that asked for them.
void EnsureClock() {
  NetworkState& s = S();
  if (s.clock) return;
  GameObject* go = GameObject::Create("AdNetwork");
  s.clock = go->AddComponent<AdNetworkClock>();
  GameObject::DontDestroyOnLoad(go);
}

void Schedule(double delay, std::function<void()> fn) {
  EnsureClock();
  NetworkState& s = S();
  // A negative delay counts as zero. Even a zero delay waits for a Tick, so callers finish their
  // own state changes before any listener runs.
  s.pending.push_back({Now() + std::max(0.0, delay), s.nextSeq++, std::move(fn)});
}

std::string Describe(ErrorCode code) {
  switch (code) {
    case ErrorCode::NoFill: return "No ad to show right now";
    case ErrorCode::AdLoadFailed: return "The ad could not be loaded";
    case ErrorCode::NetworkError: return "The ad server could not be reached";
    case ErrorCode::NetworkTimeout: return "The ad server did not answer in time";
    case ErrorCode::NoNetwork: return "The device has no network";
    case ErrorCode::InvalidAdUnitId: return "The ad unit id is not valid";
    case ErrorCode::SdkNotInitialized: return "The SDK is not initialised";
    case ErrorCode::FullscreenAdNotReady: return "No ad is ready to show";
    case ErrorCode::FullscreenAdAlreadyShowing: return "Another full-screen ad is on screen";
    case ErrorCode::AdDisplayFailed: return "The ad could not be displayed";
    case ErrorCode::Unspecified: break;
  }
  return "Unspecified error";
}

// Decides a load's whole result at the time of the call; the scheduled answer only reports it.
// Without an initialized SDK nothing is drawn and the latency stays 0.
LoadOutcome DrawLoad(const std::string& adUnitId) {
  const NetworkSettings& cfg = S().settings;
  LoadOutcome out;
  if (!AdNetwork::IsInitialized()) {
    out.error = ErrorCode::SdkNotInitialized;
    return out;  // answered on the next frame
  }
  out.latency = UniformIn(cfg.minLoadLatency, cfg.maxLoadLatency);
  // Drawn before the id and the network are checked, so those failures use up the same number as a
  // fill. The draw is at least 0 and below 1: a rate of 0 never fills and a rate of 1 does not
  // miss.
  const bool fill = Uniform01() < cfg.fillRate;
  if (!AdNetwork::IsValidAdUnitId(adUnitId)) {
    out.error = ErrorCode::InvalidAdUnitId;
  } else if (Application::InternetReachability() == NetworkReachability::NotReachable) {
    out.error = ErrorCode::NoNetwork;
  } else if (fill) {
    out.filled = true;
  } else {
    const auto& codes = cfg.loadErrors;
    out.error = codes.empty() ? ErrorCode::NoFill : codes[Rng()() % codes.size()];
  }
  return out;
}

double Revenue(AdFormat format) {
  return IsFullscreen(format) ? S().settings.fullscreenRevenue : S().settings.adViewRevenue;
}

AdInfo MakeAd(AdFormat format, const std::string& adUnitId, const std::string& placement = "") {
  AdInfo ad;
  ad.adUnitId = adUnitId;
  ad.format = format;
  ad.placement = placement;
  ad.revenue = Revenue(format);
  return ad;
}

ErrorInfo MakeError(ErrorCode code) { return ErrorInfo{code, Describe(code)}; }

// Relies on AdDisplayFailed being the last error code and on the codes counting up from 0 without
// gaps.
constexpr size_t kErrorCodeCount = static_cast<size_t>(ErrorCode::AdDisplayFailed) + 1;

// Built once: a failed load hands out its error without making its text again.
const ErrorInfo& SharedError(ErrorCode code) {
  static const std::array<ErrorInfo, kErrorCodeCount> errors = [] {
    std::array<ErrorInfo, kErrorCodeCount> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = MakeError(static_cast<ErrorCode>(i));
    return all;
  }();
  const auto i = static_cast<size_t>(code);
  return i < errors.size() ? errors[i] : errors[static_cast<size_t>(ErrorCode::Unspecified)];
}

// Serves both the unit map and the view map. The pointer stays valid while the entry exists,
// because inserting into a std::map does not move other entries.
template <class Entry>
Entry* FindUnit(std::map<UnitKey, Entry, UnitKeyLess>& map, AdFormat format, std::string_view adUnitId) {
  auto it = map.find(UnitKeyView{format, adUnitId});
  return it == map.end() ? nullptr : &it->second;
}

void FinishShowing(uint64_t token, bool playedToEnd) {
  NetworkState& s = S();
  // Nothing to do when the ad has already ended. An ad of 5 seconds closed after 3 ends then; its
  // timer at 5 finds no match for its token.
  if (!s.showing || s.showing->token != token) return;
  const Showing done = *s.showing;
  // The slot and the unit are freed before any listener runs, so a listener may load or show the
  // next ad at once. That is why the ad was copied first.
  s.showing.reset();
  auto it = s.units.find({done.ad.format, done.ad.adUnitId});
  if (it != s.units.end() && it->second.phase == UnitPhase::Showing) it->second.phase = UnitPhase::Idle;
  FullscreenEvents& ev = AdNetwork::Events(done.ad.format);
  const std::string id = done.ad.adUnitId;
  // The reward is announced before the ad is hidden, and not at all when the ad was closed early.
  if (playedToEnd && IsRewarded(done.ad.format)) {
    const Reward reward = s.settings.reward;
    ev.onAdReceivedReward.Invoke(id, reward, done.ad);
  }
  ev.onAdHidden.Invoke(id, done.ad);
}

using ViewEntry = std::pair<const UnitKey, View>;

// Loads an ad for a view and reports it later. The raw pointer is good because entries leave the
// map only where the pending answers are dropped with them.
void StartViewLoad(ViewEntry* entry, uint64_t generation) {
  entry->second.outcome = DrawLoad(entry->first.second);
  Schedule(entry->second.outcome.latency, [entry, generation] {
    NetworkState& s = S();
    View& view = entry->second;
    if (view.generation != generation) return;
    const double refresh = s.settings.adViewRefreshInterval;
    // Queued before the listeners run and whether or not this load filled, so a failure does not
    // stop the refreshing. The interval counts from the answer: 30 seconds of refresh and 1 of
    // latency make answers 31 seconds apart.
    if (refresh > 0) Schedule(refresh, [entry, generation] { StartViewLoad(entry, generation); });
    const UnitKey& key = entry->first;
    AdViewEvents& ev = AdNetwork::ViewEvents(key.first);
    if (view.outcome.filled) {
      view.state.hasAd = true;
      view.ad.revenue = Revenue(key.first);  // the settings may have changed since the view was made
      // Read before the listener runs. If onAdLoaded shows the view, ShowAdView already schedules
      // the revenue, and reading the flag afterwards would report it twice.
      const bool visible = view.state.visible;
      const uint64_t run = s.runs;
      ev.onAdLoaded.Invoke(key.second, view.ad);
      // A listener that ended the run took this entry with it.
      if (visible && S().runs == run) ev.onAdRevenuePaid.Invoke(key.second, view.ad);
    } else {
      // A refresh that fails leaves the ad already on the view in place.
      ev.onAdLoadFailed.Invoke(key.second, SharedError(view.outcome.error));
    }
  });
}

}  // namespace

void AdNetworkClock::OnDestroy() {
  // Only the clock the state still holds may end the run. EndRun drops that reference, so an old
  // clock destroyed later cannot wipe out a newer run.
  if (S().clock.Get() == this) AdNetwork::EndRun();
}

const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unspecified: return "Unspecified";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::AdLoadFailed: return "AdLoadFailed";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NetworkTimeout: return "NetworkTimeout";
    case ErrorCode::NoNetwork: return "NoNetwork";
    case ErrorCode::InvalidAdUnitId: return "InvalidAdUnitId";
    case ErrorCode::SdkNotInitialized: return "SdkNotInitialized";
    case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case ErrorCode::AdDisplayFailed: return "AdDisplayFailed";
  }
  return "Unspecified";
}

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "RewardedInterstitial";
    case AdFormat::Banner: return "Banner";
    case AdFormat::MRec: return "MRec";
  }
  return "Unknown";
}

NetworkSettings& AdNetwork::Settings() { return S().settings; }

void AdNetwork::Reset(NetworkSettings settings) {
  NetworkState& s = S();
  const Ref<AdNetworkClock> clock = s.clock;  // a clock of the current World keeps running
  const uint64_t runs = s.runs;
  s = NetworkState{};
  // The count must move on, not restart at 0: StartViewLoad compares it after calling a listener
  // to learn whether its entry is gone.
  s.runs = runs + 1;
  s.settings = std::move(settings);
  s.clock = clock;
}

void AdNetwork::Reset() { Reset(NetworkSettings()); }

// Ends all work under way without notifying anyone. Pending answers must go together with the
// units and views, since they hold pointers to them. The SDK has to be initialized again before
// loads can fill.
void AdNetwork::EndRun() {
  NetworkState& s = S();
  s.init = InitPhase::NotStarted;
  ++s.runs;
  s.units.clear();
  s.views.clear();
  s.pending.clear();
  s.showing.reset();
  s.seeded = false;  // the next run draws the same numbers again
  s.clock = nullptr;
}

void AdNetwork::SetSdkKey(const std::string& key) { S().sdkKey = key; }

void AdNetwork::Initialize() {
  NetworkState& s = S();
  // No second answer is queued; the one already pending serves both calls. After initialization,
  // by contrast, each call gets its own answer.
  if (s.init == InitPhase::Initializing) return;
  if (s.init == InitPhase::Initialized) {
    Schedule(0, [] { S().onInitialized.Invoke(GetSdkConfiguration()); });
    return;
  }
  s.init = InitPhase::Initializing;
  Schedule(s.settings.initializationDelay, [] {
    // Set before the configuration is built, because isSuccessfullyInitialized is worked out from
    // it, and before the listeners, so that they can load at once.
    S().init = InitPhase::Initialized;
    const SdkConfiguration config = GetSdkConfiguration();
    S().onInitialized.Invoke(config);
  });
}

// The key is looked at on each call, so one set after Initialize counts immediately.
bool AdNetwork::IsInitialized() {
  // Without a key the SDK comes up but serves nothing.
  return S().init == InitPhase::Initialized && !S().sdkKey.empty();
}

EventList<const SdkConfiguration&>& AdNetwork::OnSdkInitialized() { return S().onInitialized; }

SdkConfiguration AdNetwork::GetSdkConfiguration() {
  SdkConfiguration c;
  c.isSuccessfullyInitialized = IsInitialized();
  c.countryCode = S().settings.countryCode;
  c.isTestModeEnabled = S().settings.testMode;
  return c;
}

FullscreenEvents& AdNetwork::Events(AdFormat format) {
  RequireFullscreen(format);
  return S().fullscreen[static_cast<int>(format)];
}

AdViewEvents& AdNetwork::ViewEvents(AdFormat format) {
  RequireView(format);
  return S().adViews[format == AdFormat::Banner ? 0 : 1];
}

void AdNetwork::Load(AdFormat format, std::string_view adUnitId) {
  RequireFullscreen(format);
  auto& units = S().units;
  auto it = units.find(UnitKeyView{format, adUnitId});
  if (it == units.end()) {
    // The ad is built once for the unit and reused by later loads, which only refresh its revenue.
    it = units.emplace(UnitKey{format, std::string(adUnitId)}, Unit{}).first;
    it->second.ad = MakeAd(format, it->first.second);
  }
  std::pair<const UnitKey, Unit>* entry = &*it;
  Unit& unit = entry->second;
  // A unit that is loading, ready or showing ignores the call, and no event follows from it.
  if (unit.phase != UnitPhase::Idle) return;
  unit.phase = UnitPhase::Loading;
  const uint64_t token = S().nextToken++;
  unit.loadToken = token;
  unit.outcome = DrawLoad(entry->first.second);
  Schedule(unit.outcome.latency, [entry, token] {
    Unit& u = entry->second;
    if (u.loadToken != token || u.phase != UnitPhase::Loading) return;
    // Moved on before the listeners run, so one that calls Load again from onAdLoadFailed finds
    // the unit idle and starts a new load.
    u.phase = u.outcome.filled ? UnitPhase::Ready : UnitPhase::Idle;
    const UnitKey& key = entry->first;
    FullscreenEvents& ev = Events(key.first);
    u.ad.revenue = Revenue(key.first);  // the settings may have changed since the first load
    if (u.outcome.filled) ev.onAdLoaded.Invoke(key.second, u.ad);
    else ev.onAdLoadFailed.Invoke(key.second, SharedError(u.outcome.error));
  });
}

bool AdNetwork::IsReady(AdFormat format, const std::string& adUnitId) {
  RequireFullscreen(format);
  // A loaded unit stops being ready while the SDK key is empty, though its phase is kept.
  if (!IsInitialized()) return false;
  const Unit* unit = FindUnit(S().units, format, adUnitId);
  return unit && unit->phase == UnitPhase::Ready;
}

void AdNetwork::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  RequireFullscreen(format);
  NetworkState& s = S();
  // Captured by value in the notifications below, so they carry the placement and the revenue as
  // they were at this call.
  const AdInfo ad = MakeAd(format, adUnitId, placement);
  auto fail = [format, adUnitId, ad](ErrorCode code) {
    Schedule(0, [format, adUnitId, ad, code] {
      Events(format).onAdDisplayFailed.Invoke(adUnitId, MakeError(code), ad);
    });
  };
  if (s.showing) return fail(ErrorCode::FullscreenAdAlreadyShowing);
  if (!IsReady(format, adUnitId)) return fail(ErrorCode::FullscreenAdNotReady);
  // The entry exists, since IsReady has just found it; the index operator does not create one
  // here.
  Unit& unit = s.units[{format, adUnitId}];
  // Drawn only for an ad that could be shown, so refused calls leave the sequence of draws alone.
  if (Uniform01() < s.settings.displayFailureRate) {
    unit.phase = UnitPhase::Idle;  // the ad is spent either way
    return fail(ErrorCode::AdDisplayFailed);
  }
  unit.phase = UnitPhase::Showing;
  const uint64_t token = s.nextToken++;
  // Takes the slot at once, before onAdDisplayed is delivered: a second Show in the same frame
  // fails with FullscreenAdAlreadyShowing.
  s.showing = Showing{ad, Now(), s.settings.adDuration, token};
  Schedule(0, [format, adUnitId, ad] {
    FullscreenEvents& ev = Events(format);
    ev.onAdDisplayed.Invoke(adUnitId, ad);
    ev.onAdRevenuePaid.Invoke(adUnitId, ad);
  });
  // Scheduled after the display notification, so that one has the smaller seq and runs first even
  // with a duration of 0.
  Schedule(s.settings.adDuration, [token] { FinishShowing(token, true); });
}

void AdNetwork::CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  RequireView(format);
  NetworkState& s = S();
  const UnitKey key{format, adUnitId};
  auto it = s.views.find(key);
  // Creating the same view again only moves it; its ad and its refreshing go on undisturbed.
  if (it != s.views.end()) {
    it->second.state.position = position;
    return;
  }
  ViewEntry* entry = &*s.views.emplace(key, View{}).first;
  View& view = entry->second;
  view.state.format = format;
  view.state.adUnitId = adUnitId;
  view.state.position = position;
  view.generation = s.nextToken++;
  view.ad = MakeAd(format, adUnitId);
  StartViewLoad(entry, view.generation);
}

namespace {
// Throws for a full-screen format and returns null for a view that was never created, which the
// callers treat as nothing to do.
View* FindView(AdFormat format, const std::string& adUnitId) {
  RequireView(format);
  return FindUnit(S().views, format, adUnitId);
}
}  // namespace

void AdNetwork::SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId, const Vector4& rgba) {
  if (View* v = FindView(format, adUnitId)) v->state.backgroundColor = rgba;
}

void AdNetwork::ShowAdView(AdFormat format, const std::string& adUnitId) {
  View* v = FindView(format, adUnitId);
  if (!v || v->state.visible) return;
  v->state.visible = true;
  // With an ad in place, becoming visible is what earns; hiding and showing again reports revenue
  // again. Without one, the answer of the load reports it if the view is visible by then.
  if (v->state.hasAd) {
    const AdInfo ad = MakeAd(format, adUnitId);
    Schedule(0, [format, adUnitId, ad] { ViewEvents(format).onAdRevenuePaid.Invoke(adUnitId, ad); });
  }
}

void AdNetwork::HideAdView(AdFormat format, const std::string& adUnitId) {
  // The view keeps loading and refreshing while hidden, but its loads report no revenue.
  if (View* v = FindView(format, adUnitId)) v->state.visible = false;
}

bool AdNetwork::IsAdViewVisible(AdFormat format, const std::string& adUnitId) {
  const View* v = FindView(format, adUnitId);
  return v && v->state.visible;
}

std::vector<AdViewState> AdNetwork::AdViews() {
  std::vector<AdViewState> out;
  AdViews(out);
  return out;
}

void AdNetwork::AdViews(std::vector<AdViewState>& out) {
  const auto& views = S().views;
  out.resize(views.size());
  size_t i = 0;
  // Assignment, not clear and push: the unit ids reuse the strings already there.
  for (const auto& [key, view] : views) out[i++] = view.state;
}

// Hands out pointers into the live state: they follow later changes and dangle once EndRun or
// Reset clears the views.
void AdNetwork::AdViewsInPlace(std::vector<const AdViewState*>& out) {
  out.clear();
  for (const auto& [key, view] : S().views) out.push_back(&view.state);
}

std::optional<ShowingAd> AdNetwork::CurrentlyShowing() {
  const auto& showing = S().showing;
  if (!showing) return std::nullopt;
  // The elapsed time may pass the duration for a moment, until Tick runs the queued end.
  return ShowingAd{showing->ad, Now() - showing->since, showing->duration};
}

bool AdNetwork::CurrentlyShowing(ShowingAd& out) {
  const auto& showing = S().showing;
  if (!showing) return false;
  out.ad = showing->ad;
  out.elapsed = Now() - showing->since;
  out.duration = showing->duration;
  return true;
}

void AdNetwork::CloseShowingAd() {
  const auto& showing = S().showing;
  if (!showing) return;
  const uint64_t token = showing->token;
  // Decides the reward when the close is asked for, not when it is carried out: closing a 5 second
  // ad at 4.9 gives none, even if the next Tick comes at 5.1.
  const bool toEnd = Now() - showing->since >= showing->duration;
  Schedule(0, [token, toEnd] { FinishShowing(token, toEnd); });
}

void AdNetwork::ClickShowingAd() {
  const auto& showing = S().showing;
  if (!showing) return;
  // Copied, because the ad may have ended by the time the click is delivered.
  const AdInfo ad = showing->ad;
  Schedule(0, [ad] { Events(ad.format).onAdClicked.Invoke(ad.adUnitId, ad); });
}

void AdNetwork::ClickAdView(AdFormat format, const std::string& adUnitId) {
  const View* v = FindView(format, adUnitId);
  if (!v || !v->state.visible || !v->state.hasAd) return;
  const AdInfo ad = MakeAd(format, adUnitId);
  Schedule(0, [format, adUnitId, ad] { ViewEvents(format).onAdClicked.Invoke(adUnitId, ad); });
}

void AdNetwork::Tick() {
  NetworkState& s = S();
  const double now = Now();
  // What a notification schedules waits for the next frame, so a listener that loads again at
  // once can never keep this loop going.
  const uint64_t limit = s.nextSeq;
  for (;;) {
    size_t best = s.pending.size();
    for (size_t i = 0; i < s.pending.size(); ++i) {
      const Pending& p = s.pending[i];
      if (p.seq >= limit || p.due > now) continue;
      // At time 2.0, entries with due 2.0 and seq 7, due 1.5 and seq 9, and due 1.5 and seq 8 run
      // in the order 8, 9, 7.
      if (best == s.pending.size() || p.due < s.pending[best].due ||
          (p.due == s.pending[best].due && p.seq < s.pending[best].seq))
        best = i;
    }
    if (best == s.pending.size()) return;
    // Taken out of the list before it runs: the function may schedule more, which can move the
    // list's storage, or end the run, which clears it. The search then starts afresh for the same
    // reason.
    std::function<void()> fn = std::move(s.pending[best].fn);
    s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(best));
    World::Guard(s.clock.Get(), "an ad notification", fn);
  }
}

bool AdNetwork::IsValidAdUnitId(const std::string& id) {
  if (id.size() != 16) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace engine::ads
