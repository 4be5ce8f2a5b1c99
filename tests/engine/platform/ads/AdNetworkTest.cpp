// The simulated ad network: asynchronous initialisation, loads that fill or fail by the settings
// and repeat for a seed, unit ids that can never fill, the show cycle of full-screen ads and the
// visible state of banner views. Everything arrives from the frame loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/ads/AdNetwork.h"
#include "engine/runtime/Runtime.h"

namespace engine::ads {
namespace {

// Sixteen hex digits, the one shape of unit id that gets an ad here. Tests use it wherever a load
// must not fail because of its id.
constexpr const char* kUnit = "0123456789abcdef";

// Drives the static AdNetwork through a real frame loop. Record turns each notification into a
// line of `seen`, Frames and Run let time pass, and the tests compare the lines with what they
// expect. The network and the reachability outlive a test, so both are set up before it and put
// back after it.
class AdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRun(); }
  // A run with a network that always fills, and this test listening to it.
  void StartRun() {
    // make_unique builds the new Runtime before the assignment destroys an old one, so a test that
    // starts a second run resets `world` first.
    world = std::make_unique<Runtime>();
    NetworkSettings settings;
    settings.fillRate = 1;
    // Equal bounds fix every load at 0.5 s, which lets a test look just before and just after the
    // answer.
    settings.minLoadLatency = settings.maxLoadLatency = 0.5;
    AdNetwork::Reset(settings);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Each run needs its listeners added again. After a second StartRun, LoadOnce still counts
    // exactly one notification, so those of the ended run no longer write to `seen`.
    Record(AdFormat::Interstitial);
    Record(AdFormat::Rewarded);
    Record(AdFormat::RewardedInterstitial);
  }
  void TearDown() override {
    world.reset();
    AdNetwork::Reset();
    // Reachability belongs to Application, not to the network, and one test sets it to
    // NotReachable. Left that way, it would fail loads in later tests.
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  /// Writes every notification of a full-screen format into `seen` as "<event> <detail>".
  void Record(AdFormat format) {
    FullscreenEvents& ev = AdNetwork::Events(format);
    // Copied into each listener, because the listeners are called long after this function has
    // returned.
    const std::string f = AdFormatName(format);
    ev.onAdLoaded.AddListener([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " loaded"); });
    ev.onAdLoadFailed.AddListener([this, f](const std::string&, const ErrorInfo& e) {
      seen.push_back(f + " loadFailed " + ErrorCodeName(e.code));
    });
    ev.onAdDisplayFailed.AddListener([this, f](const std::string&, const ErrorInfo& e, const AdInfo&) {
      seen.push_back(f + " displayFailed " + ErrorCodeName(e.code));
    });
    ev.onAdDisplayed.AddListener([this, f](const std::string&, const AdInfo& a) {
      // A show without a placement leaves the trailing blank in the line, which is why a test
      // expects "Interstitial displayed " with a space at the end.
      seen.push_back(f + " displayed " + a.placement);
    });
    ev.onAdClicked.AddListener([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " clicked"); });
    ev.onAdHidden.AddListener([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " hidden"); });
    ev.onAdReceivedReward.AddListener([this, f](const std::string&, const Reward& r, const AdInfo&) {
      seen.push_back(f + " reward " + std::to_string(r.amount));
    });
    ev.onAdRevenuePaid.AddListener([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " revenue"); });
  }

  // Advances the world by n frames of 1/60 s. Run adds one half before it truncates, which rounds
  // to the nearest frame: Run(0.45) is 27 frames and Run(0.1) is 6.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
  }
  /// Runs frames for `seconds` of real time.
  void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // Brings the SDK up with a key, so that loads can be served. The ASSERT returns only from this
  // helper, so after a failure the calling test still runs on.
  void InitializeNow() {
    AdNetwork::SetSdkKey("key");
    AdNetwork::Initialize();
    Run(AdNetwork::Settings().initializationDelay + 0.05);
    ASSERT_TRUE(AdNetwork::IsInitialized());
  }
  /// Loads `unit` and returns the one notification it got.
  std::string LoadOnce(AdFormat format, const std::string& unit) {
    // Drops earlier lines so that the count below covers this load alone. The wait is the longest
    // latency plus three frames, 33 frames with the fixture's 0.5 s.
    seen.clear();
    AdNetwork::Load(format, unit);
    Run(AdNetwork::Settings().maxLoadLatency + 0.05);
    EXPECT_EQ(seen.size(), 1u);
    // A load that got no answer has already failed the count. Returning an empty string avoids
    // calling back() on an empty vector, which is undefined.
    return seen.empty() ? "" : seen.back();
  }

  // The run under test. Destroying it ends the run, which some tests do halfway through.
  std::unique_ptr<Runtime> world;
  // Lines of all recorded formats in order of arrival. It grows until a test clears it.
  std::vector<std::string> seen;
};

TEST_F(AdNetworkTest, InitialisationCompletesAfterItsDelayFromTheFrameLoop) {
  std::vector<bool> reports;
  AdNetwork::OnSdkInitialized().AddListener(
      [&](const SdkConfiguration& c) { reports.push_back(c.isSuccessfullyInitialized); });
  AdNetwork::SetSdkKey("key");
  AdNetwork::Initialize();
  AdNetwork::Initialize();  // while initialising: no second notification
  EXPECT_TRUE(reports.empty());
  // The fixture leaves initializationDelay at its default, and the two waits enclose it: nothing
  // is reported after 24 frames, and the report is there after 36.
  Run(0.4);
  EXPECT_FALSE(AdNetwork::IsInitialized());
  Run(0.2);
  EXPECT_EQ(reports, (std::vector<bool>{true}));
  EXPECT_TRUE(AdNetwork::GetSdkConfiguration().isSuccessfullyInitialized);
  AdNetwork::Initialize();  // once initialised it only says so again
  Frames(1);
  EXPECT_EQ(reports, (std::vector<bool>{true, true}));
}

TEST_F(AdNetworkTest, LoadsFailWhileTheSdkCannotServe) {
  // No Initialize call has been made, yet the load is still answered, with a failure, rather than
  // left hanging.
  EXPECT_EQ(LoadOnce(AdFormat::Interstitial, kUnit), "Interstitial loadFailed SdkNotInitialized");
  AdNetwork::Initialize();  // no key: it comes up, but serves nothing
  Run(0.6);
  EXPECT_FALSE(AdNetwork::GetSdkConfiguration().isSuccessfullyInitialized);
  // The error is the same as before Initialize, so the code alone does not tell a missing key from
  // an SDK that was never started.
  EXPECT_EQ(LoadOnce(AdFormat::Interstitial, kUnit), "Interstitial loadFailed SdkNotInitialized");
}

TEST_F(AdNetworkTest, OnlySixteenHexDigitUnitIdsCanFill) {
  InitializeNow();
  struct Case {
    std::string unit;
    bool fills;
  };
  // Upper and lower case digits both fill. The refusals break the rule one way at a time: 15
  // digits, 17 digits, 16 characters ending in a "g", a text of another shape, and no text at all.
  const std::vector<Case> cases = {
      {"0123456789abcdef", true},
      {"0123456789ABCDEF", true},
      {"0123456789abcde", false},
      {"0123456789abcdef0", false},
      {"0123456789abcdeg", false},
      {"ENTER_REWARDED_INTERSTITIAL_AD_UNIT_ID_HERE", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // The fill rate is 1, so the id alone decides the result. The quotes in the message make the
    // empty id visible when a case fails.
    EXPECT_EQ(LoadOnce(AdFormat::RewardedInterstitial, c.unit),
              c.fills ? "RewardedInterstitial loaded" : "RewardedInterstitial loadFailed InvalidAdUnitId")
        << "'" << c.unit << "'";
  }
}

TEST_F(AdNetworkTest, LoadsAnswerAfterTheirLatencyAndFailByTheSettings) {
  InitializeNow();
  AdNetwork::Load(AdFormat::Rewarded, kUnit);
  AdNetwork::Load(AdFormat::Rewarded, kUnit);  // already loading: ignored
  // 27 frames, three short of the 0.5 s latency. The next wait brings the total to 33.
  Run(0.45);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(AdNetwork::IsReady(AdFormat::Rewarded, kUnit));
  Run(0.1);
  // One line for two Load calls: the second neither queued another load nor raised a failure.
  EXPECT_EQ(seen, (std::vector<std::string>{"Rewarded loaded"}));
  EXPECT_TRUE(AdNetwork::IsReady(AdFormat::Rewarded, kUnit));

  // Settings() refers to the live settings, so a change takes effect on later loads without a
  // Reset. With a single entry in loadErrors only one error can come back.
  AdNetwork::Settings().fillRate = 0;
  AdNetwork::Settings().loadErrors = {ErrorCode::NetworkError};
  EXPECT_EQ(LoadOnce(AdFormat::Interstitial, kUnit), "Interstitial loadFailed NetworkError");
  // Filling is certain again, so the failure below can come only from the reachability.
  AdNetwork::Settings().fillRate = 1;
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(LoadOnce(AdFormat::Interstitial, kUnit), "Interstitial loadFailed NoNetwork");
}

TEST_F(AdNetworkTest, ASeedRepeatsItsFillsAndLatencies) {
  // Plays one whole run with the given seed and returns a line per load, such as "Interstitial
  // loaded @40", where the number is the frames it took to answer. The latency bounds stay at
  // their defaults here, unlike in StartRun.
  auto run = [this](uint32_t seed) {
    // Ends the current run before the network is reset, so that nothing of it carries over into
    // the seeded one.
    world.reset();
    NetworkSettings settings;
    settings.seed = seed;
    settings.fillRate = 0.5;
    AdNetwork::Reset(settings);
    world = std::make_unique<Runtime>();
    Record(AdFormat::Interstitial);
    InitializeNow();
    std::vector<std::string> trace;
    for (int i = 0; i < 24; ++i) {
      seen.clear();
      AdNetwork::Load(AdFormat::Interstitial, kUnit);
      int frames = 0;
      // The limit of 200 frames turns a load that never answers into a "none" line instead of an
      // endless loop.
      while (seen.empty() && frames < 200) {
        Frames(1);
        ++frames;
      }
      trace.push_back(seen.empty() ? "none" : seen.back() + " @" + std::to_string(frames));
      // Uses up a filled ad so that the next turn begins with none loaded. Show and close are
      // carried out by the frame loop, hence the frames after them.
      if (AdNetwork::IsReady(AdFormat::Interstitial, kUnit)) {
        AdNetwork::Show(AdFormat::Interstitial, kUnit);
        AdNetwork::CloseShowingAd();
        Frames(2);
      }
    }
    return trace;
  };
  const auto first = run(7);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
  int filled = 0;
  // rfind with position 0 matches only at the start, so this tests for a prefix. The result counts
  // as 0 or 1.
  for (const auto& t : first) filled += t.rfind("Interstitial loaded", 0) == 0;
  // Both outcomes must occur. If every load filled, equal traces would say nothing about whether
  // the seed repeats the fills.
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, 24);
}

TEST_F(AdNetworkTest, AShownAdPlaysRewardsAndIsUsedUp) {
  InitializeNow();
  LoadOnce(AdFormat::Rewarded, kUnit);
  seen.clear();
  AdNetwork::Show(AdFormat::Rewarded, kUnit, "BiggerX2");
  EXPECT_TRUE(seen.empty()) << "nothing is raised inside the call";
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Rewarded displayed BiggerX2", "Rewarded revenue"}));
  // Has to be an ASSERT, since the next line dereferences the result.
  ASSERT_TRUE(AdNetwork::CurrentlyShowing());
  EXPECT_EQ(AdNetwork::CurrentlyShowing()->ad.placement, "BiggerX2");
  // The ad is spent as soon as it is on screen, not when it is hidden.
  EXPECT_FALSE(AdNetwork::IsReady(AdFormat::Rewarded, kUnit));
  // The overlay reads the ad on screen every frame into one it keeps: same answer, same storage.
  ShowingAd kept;
  ASSERT_TRUE(AdNetwork::CurrentlyShowing(kept));
  EXPECT_EQ(kept.ad.adUnitId, kUnit);
  // The address shows whether the string kept its buffer. Sixteen characters are one more than
  // libstdc++ stores inside the string object, so there the id lives on the heap.
  const char* keptUnit = kept.ad.adUnitId.data();
  Frames(1);
  ASSERT_TRUE(AdNetwork::CurrentlyShowing(kept));
  EXPECT_EQ(kept.ad.placement, "BiggerX2");
  // No frame passes between the two reads, so both forms must report the same time.
  EXPECT_DOUBLE_EQ(kept.elapsed, AdNetwork::CurrentlyShowing()->elapsed);
  EXPECT_EQ(kept.ad.adUnitId.data(), keptUnit);

  AdNetwork::ClickShowingAd();
  // Some frames of the ad have already played, so a further full duration goes past its end. The
  // reward comes before the hiding.
  Run(AdNetwork::Settings().adDuration);
  EXPECT_EQ(seen, (std::vector<std::string>{"Rewarded displayed BiggerX2", "Rewarded revenue", "Rewarded clicked",
                                            "Rewarded reward 1", "Rewarded hidden"}));
  EXPECT_FALSE(AdNetwork::CurrentlyShowing());
  EXPECT_FALSE(AdNetwork::CurrentlyShowing(kept));

  // An interstitial has no reward, and one closed early is simply hidden.
  LoadOnce(AdFormat::Interstitial, kUnit);
  // Ads of two formats can be loaded at the same time; only showing them is exclusive.
  LoadOnce(AdFormat::Rewarded, kUnit);
  seen.clear();
  // Both shows are requested before any frame runs. The second is refused although the first is
  // not displayed yet, and one frame delivers both results.
  AdNetwork::Show(AdFormat::Interstitial, kUnit);
  AdNetwork::Show(AdFormat::Rewarded, kUnit);  // one full-screen ad at a time
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Interstitial displayed ", "Interstitial revenue",
                                            "Rewarded displayFailed FullscreenAdAlreadyShowing"}));
  seen.clear();
  AdNetwork::CloseShowingAd();
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Interstitial hidden"}));
  // If the close had left the ad's playing time running, a second "hidden" would turn up during
  // this wait.
  Run(AdNetwork::Settings().adDuration);
  EXPECT_EQ(seen.size(), 1u) << "closing early ends the ad for good";
  EXPECT_TRUE(AdNetwork::IsReady(AdFormat::Rewarded, kUnit)) << "the refused show did not spend it";

  // A rewarded ad closed early gives no reward; showing what is not loaded fails.
  AdNetwork::Show(AdFormat::Rewarded, kUnit);
  // Far enough in for the ad to be on screen, but short of its end: its "hidden" line arrives only
  // after the clear below.
  Run(1);
  seen.clear();
  AdNetwork::CloseShowingAd();
  // This interstitial was spent above and is not loaded either, yet the error names the ad on
  // screen. An occupied screen is reported ahead of a missing ad.
  AdNetwork::Show(AdFormat::Interstitial, kUnit);
  Frames(1);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Rewarded hidden", "Interstitial displayFailed FullscreenAdAlreadyShowing"}))
      << "no reward, and the ad is on screen until the close is carried out";
  // The same call once the screen is free now reports the missing ad.
  AdNetwork::Show(AdFormat::Interstitial, kUnit);
  Frames(1);
  EXPECT_EQ(seen.back(), "Interstitial displayFailed FullscreenAdNotReady");
}

TEST_F(AdNetworkTest, ADisplayFailureSpendsTheAd) {
  InitializeNow();
  // Affects only the showing: the load on the next line still fills.
  AdNetwork::Settings().displayFailureRate = 1;
  LoadOnce(AdFormat::Interstitial, kUnit);
  seen.clear();
  AdNetwork::Show(AdFormat::Interstitial, kUnit);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Interstitial displayFailed AdDisplayFailed"}));
  EXPECT_FALSE(AdNetwork::IsReady(AdFormat::Interstitial, kUnit));
  EXPECT_FALSE(AdNetwork::CurrentlyShowing());
}

TEST_F(AdNetworkTest, AdViewsLoadOnCreationAndShowOrHide) {
  InitializeNow();
  std::vector<std::string> views;
  AdViewEvents& banner = AdNetwork::ViewEvents(AdFormat::Banner);
  banner.onAdLoaded.AddListener([&](const std::string&, const AdInfo&) { views.push_back("loaded"); });
  banner.onAdRevenuePaid.AddListener([&](const std::string&, const AdInfo&) { views.push_back("revenue"); });
  banner.onAdClicked.AddListener([&](const std::string&, const AdInfo&) { views.push_back("clicked"); });
  AdNetwork::ViewEvents(AdFormat::MRec).onAdLoadFailed.AddListener(
      [&](const std::string&, const ErrorInfo& e) { views.push_back(std::string("mrec ") + ErrorCodeName(e.code)); });

  AdNetwork::CreateAdView(AdFormat::Banner, kUnit, AdViewPosition::BottomCenter);
  // Set before any ad has arrived. The view keeps the colour, as the state read further down
  // confirms.
  AdNetwork::SetAdViewBackgroundColor(AdFormat::Banner, kUnit, {0, 0, 0, 1});
  AdNetwork::CreateAdView(AdFormat::MRec, "not-an-id", AdViewPosition::BottomCenter);
  EXPECT_FALSE(AdNetwork::IsAdViewVisible(AdFormat::Banner, kUnit));
  Run(0.6);
  // Creating the views was enough to load them, with no Load call. There is no revenue yet,
  // because the banner is still hidden.
  EXPECT_EQ(views, (std::vector<std::string>{"loaded", "mrec InvalidAdUnitId"}));

  AdNetwork::ShowAdView(AdFormat::Banner, kUnit);
  AdNetwork::ClickAdView(AdFormat::Banner, kUnit);
  Frames(1);
  EXPECT_EQ(views, (std::vector<std::string>{"loaded", "mrec InvalidAdUnitId", "revenue", "clicked"}));
  const auto states = AdNetwork::AdViews();
  // The MRec view stays in the list although its load failed.
  ASSERT_EQ(states.size(), 2u);
  // Picks the banner by its format, so the test does not depend on the order of the list.
  const AdViewState& b = states[0].format == AdFormat::Banner ? states[0] : states[1];
  EXPECT_TRUE(b.visible);
  EXPECT_TRUE(b.hasAd);
  EXPECT_EQ(b.position, AdViewPosition::BottomCenter);
  EXPECT_EQ(b.backgroundColor, Vector4(0, 0, 0, 1));
  AdNetwork::HideAdView(AdFormat::Banner, kUnit);
  // Hiding shows in the state at once, without a frame.
  EXPECT_FALSE(AdNetwork::IsAdViewVisible(AdFormat::Banner, kUnit));
}

// The overlay reads the views on every rendered frame into a list it keeps. A refill must give
// what a fresh copy gives while keeping the list's storage, unit ids included: a refill that
// rebuilt them cost the render hook an allocation per view every frame.
TEST_F(AdNetworkTest, AdViewsRefillsAKeptListInPlace) {
  InitializeNow();
  AdNetwork::CreateAdView(AdFormat::Banner, kUnit, AdViewPosition::BottomCenter);
  AdNetwork::CreateAdView(AdFormat::MRec, "fedcba9876543210", AdViewPosition::TopCenter);
  std::vector<AdViewState> kept;
  // The first fill allocates the storage. The three addresses taken below must survive the second.
  AdNetwork::AdViews(kept);
  ASSERT_EQ(kept.size(), 2u);
  const AdViewState* slots = kept.data();
  const char* firstUnit = kept[0].adUnitId.data();
  const char* secondUnit = kept[1].adUnitId.data();

  // Shown before its ad has loaded. The request holds, so once the load is answered the view is
  // both visible and filled.
  AdNetwork::ShowAdView(AdFormat::Banner, kUnit);
  Run(0.6);
  AdNetwork::AdViews(kept);
  const std::vector<AdViewState> fresh = AdNetwork::AdViews();
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].format, fresh[i].format);
    EXPECT_EQ(kept[i].adUnitId, fresh[i].adUnitId);
    EXPECT_EQ(kept[i].position, fresh[i].position);
    EXPECT_EQ(kept[i].visible, fresh[i].visible);
    EXPECT_EQ(kept[i].hasAd, fresh[i].hasAd);
  }
  // Proves that the state really changed between the two fills; otherwise a refill that did
  // nothing could pass.
  EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const AdViewState& v) { return v.visible && v.hasAd; }));
  EXPECT_EQ(kept.data(), slots);
  EXPECT_EQ(kept[0].adUnitId.data(), firstUnit);
  EXPECT_EQ(kept[1].adUnitId.data(), secondUnit);

  world.reset();  // the run's views end with it
  world = std::make_unique<Runtime>();
  // A refill also removes views that are gone, rather than leaving old entries in the list.
  AdNetwork::AdViews(kept);
  EXPECT_TRUE(kept.empty());
}

TEST_F(AdNetworkTest, TheEndOfTheWorldEndsTheRun) {
  InitializeNow();
  // Still unanswered when the world is destroyed on the next line.
  AdNetwork::Load(AdFormat::Interstitial, kUnit);
  world.reset();
  seen.clear();
  StartRun();
  // Twice the load latency, so an answer that had survived the old run would have arrived by now.
  Run(1);
  EXPECT_TRUE(seen.empty()) << "a load of the old run never answers in the new one";
  EXPECT_FALSE(AdNetwork::IsInitialized());
  InitializeNow();  // the new run's own listeners hear it
  EXPECT_EQ(LoadOnce(AdFormat::Interstitial, kUnit), "Interstitial loaded");
}

}  // namespace
}  // namespace engine::ads
