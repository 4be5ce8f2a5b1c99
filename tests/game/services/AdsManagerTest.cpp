// The ad integration: the retry back-off of every full-screen format, the placeholder unit that
// never fills, the log line of every notification, showing only what is ready, and the banner and
// MREC toggles.

#include <cmath>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/core/GameObject.h"
#include "game/services/AdsManager.h"
#include "tests/game/services/AdsTestSupport.h"

namespace adstest {
namespace {

using engine::ads::AdFormat;
using engine::ads::AdNetwork;
using Kelvana::AdsManager;

// Watch() and Gaps() share `times`: a test starts watching one log prefix, lets frames run, then
// reads the retry waits back as differences between the recorded times.
class AdsManagerTest : public AdsFixture {
 protected:
  // Runs one frame before checking the singleton, so callers get a manager that Instance() already
  // returns, though the ad SDK is not up yet.
  AdsManager* MakeManager() {
    auto* m = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    Frames(1);
    EXPECT_EQ(AdsManager::Instance(), m);
    return m;
  }
  /// Game time of every log line that starts with `prefix`, from now on.
  void Watch(const std::string& prefix) {
    // The prefix is captured by value because the listener outlives this call. rfind with position
    // 0 matches only at the start of the line, so the same text further in is not counted.
    listener = engine::Log::AddListener([this, prefix](engine::LogLevel, const std::string& line) {
      if (line.rfind(prefix, 0) == 0) times.push_back(world->GetTime().time);
    });
  }
  void TearDown() override {
    // The listener reads `world`, which the base TearDown destroys, so it has to go first. A value
    // of 0 means Watch() was not called.
    if (listener) engine::Log::RemoveListener(listener);
    AdsFixture::TearDown();
  }
  // Yields one gap fewer than there are times, and none for zero or one. Times 1, 3.25 and 7.5
  // give 2.25 and 4.25.
  std::vector<double> Gaps() const {
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  int listener = 0;
  std::vector<double> times;
};

// The delay is 2 to the power of the count, with the exponent held at 6: 5 gives 32, while 6 and
// 40 both give 64.
TEST_F(AdsManagerTest, RetryWaitsTwoToTheFailureCountCappedAtSixtyFourSeconds) {
  EXPECT_EQ(AdsManager::RetryDelay(1), 2.0f);
  EXPECT_EQ(AdsManager::RetryDelay(5), 32.0f);
  EXPECT_EQ(AdsManager::RetryDelay(6), 64.0f);
  EXPECT_EQ(AdsManager::RetryDelay(40), 64.0f);

  AdNetwork::Settings().fillRate = 0;
  AdNetwork::Settings().loadErrors = {engine::ads::ErrorCode::NoFill};
  // Watching starts before the manager exists so that its very first failure is recorded; the
  // comparison of the retry count with times.size() below depends on that.
  Watch("Interstitial failed to load with error code: NoFill");
  AdsManager* m = MakeManager();
  const double latency = AdNetwork::Settings().maxLoadLatency;
  // Six gaps need seven failures. The waits add up to 126 s and six loads of 0.25 s add 1.5 s, so
  // 200 s is enough.
  Frames(200 * 10, 0.1);  // 200 s
  const std::vector<double> want = {2, 4, 8, 16, 32, 64};
  const auto gaps = Gaps();
  ASSERT_GE(gaps.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // A gap is the wait plus the latency of the load that then fails, 2.25 s for the first. Time
    // moves in 0.1 s frames, so the upper bound leaves room for events that land on a later frame.
    EXPECT_GE(gaps[i], want[i] + latency - 1e-6) << "retry " << i + 1;
    EXPECT_LE(gaps[i], want[i] + latency + 0.25) << "retry " << i + 1;
  }
  EXPECT_EQ(m->interstitialRetryAttempt, static_cast<int>(times.size()));

  // A fill resets the count: the next failure after it waits 2 s again.
  AdNetwork::Settings().fillRate = 1;
  int frames = 0;
  // The limit of 1000 frames is 100 s, longer than the 64 s wait that may still be pending, and it
  // keeps the loop from running forever if no ad loads.
  while (!AdNetwork::IsReady(AdFormat::Interstitial, AdsManager::InterstitialAdUnitId) && frames++ < 1000)
    Frames(1, 0.1);
  EXPECT_EQ(m->interstitialRetryAttempt, 0);
  // Filling stops only once an ad is in hand: this one can still be shown, and the load after its
  // dismissal fails.
  AdNetwork::Settings().fillRate = 0;
  m->ShowInterstitial();
  Frames(1);
  AdNetwork::CloseShowingAd();  // dismissed: the next load starts at once and fails
  times.clear();
  Frames(1);
  Run(latency + 0.1);
  // The first run covers the failure at about 0.25 s, this one the failure 2.25 s later. A third
  // would need a further 4.25 s, so exactly two are recorded.
  Run(2.0 + latency + 0.1);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[1] - times[0], 2.0 + latency, 0.05);
  EXPECT_EQ(m->interstitialRetryAttempt, 2);
}

TEST_F(AdsManagerTest, ThePlaceholderRewardedInterstitialNeverLoadsAndEndsUpRetryingEverySixtyFourSeconds) {
  Watch("Rewarded interstitial ad failed to load with error code: InvalidAdUnitId");
  AdsManager* m = MakeManager();
  // Eight gaps take 2 + 4 + 8 + 16 + 32 + 3 * 64 = 254 s of waiting plus 2 s of latency, which
  // fits into 300 s.
  Frames(300 * 10, 0.1);  // 300 s
  const double latency = AdNetwork::Settings().maxLoadLatency;
  const auto gaps = Gaps();
  ASSERT_GE(gaps.size(), 8u);
  // Index 5 is the sixth gap, the first one at the cap; the five before it are the growing waits
  // from 2 to 32 s.
  for (size_t i = 5; i < gaps.size(); ++i) {
    EXPECT_GE(gaps[i], 64 + latency - 1e-6) << "gap " << i;
    EXPECT_LE(gaps[i], 64 + latency + 0.25) << "gap " << i;
  }
  EXPECT_EQ(m->rewardedInterstitialRetryAttempt, static_cast<int>(times.size()));
  // The fixture fills every other request, so these zeros show that each format keeps its own
  // count.
  EXPECT_EQ(m->interstitialRetryAttempt, 0);
  EXPECT_EQ(m->rewardedRetryAttempt, 0);
  m->ShowRewardedInterstitialAd();  // never ready: nothing happens
  Frames(1);
  EXPECT_FALSE(AdNetwork::CurrentlyShowing());
}

TEST_F(AdsManagerTest, EveryNotificationLogsItsLine) {
  AdsManager* m = MakeManager();
  Run(1.0);  // SDK up, every format loaded or failed
  m->ShowRewardedAd();
  Frames(1);
  AdNetwork::ClickShowingAd();
  // The extra 0.5 s leaves time for the 0.25 s reload, which gives the second "Rewarded ad loaded"
  // line counted below.
  Run(AdNetwork::Settings().adDuration + 0.5);  // played to the end, then loaded again
  m->ShowInterstitial();
  Frames(1);
  AdNetwork::CloseShowingAd();
  Run(0.5);
  // Set only after the first interstitial was shown and its successor loaded, so one run yields
  // both a dismissal and a display failure.
  AdNetwork::Settings().displayFailureRate = 1;
  m->ShowInterstitial();
  Run(0.5);
  m->ToggleBannerVisibility();
  m->ToggleMRecVisibility();
  AdNetwork::ClickAdView(AdFormat::Banner, AdsManager::BannerAdUnitId);
  AdNetwork::ClickAdView(AdFormat::MRec, AdsManager::MRecAdUnitId);
  Frames(1);

  // Only presence is checked, not order: the interstitial lines stand first here although the
  // rewarded ad was played first.
  const std::vector<std::string> lines = {
      "Ad SDK initialized",
      "Interstitial dismissed",
      "Interstitial revenue paid",
      "Interstitial failed to display with error code: AdDisplayFailed",
      "Rewarded ad displayed",
      "Rewarded ad clicked",
      "Rewarded ad dismissed",
      "Rewarded ad received reward",
      "Rewarded ad revenue paid",
      "Rewarded interstitial ad failed to load with error code: InvalidAdUnitId",
      "Banner ad loaded",
      "Banner ad clicked",
      "Banner ad revenue paid",
      "MRec ad loaded",
      "MRec ad clicked",
      "MRec ad revenue paid",
  };
  for (const std::string& line : lines) EXPECT_TRUE(log.Contains(line)) << line;
  EXPECT_EQ(log.Count("Rewarded ad loaded"), 2u) << "loaded again once dismissed";
  // The three loads are the one at start, the one after the dismissal and the one after the
  // display failure.
  EXPECT_EQ(log.Count("Interstitial loaded"), 3u) << "a dismissal and a display failure both load again";
  // The interstitial has no displayed or clicked line.
  EXPECT_FALSE(log.Contains("Interstitial displayed"));

  // Secrets of the build never reach the log.
  for (const std::string& line : log.Lines()) {
    for (const char* secret : {kelvana_build::AdSdkKey, kelvana_build::AdUnitBanner, kelvana_build::AdUnitInterstitial,
                               kelvana_build::AdUnitRewarded, kelvana_build::AdUnitRewardedInterstitial,
                               kelvana_build::AdUnitMRec})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(AdsManagerTest, LoadFailuresOfEveryFormatLogTheirCode) {
  AdNetwork::Settings().fillRate = 0;
  AdNetwork::Settings().loadErrors = {engine::ads::ErrorCode::NetworkTimeout};
  MakeManager();
  // One second is shorter than the first retry wait of 2 s, so each format has failed exactly
  // once.
  Run(1.0);
  for (const char* line : {"Interstitial failed to load with error code: NetworkTimeout",
                           "Rewarded ad failed to load with error code: NetworkTimeout",
                           "Banner ad failed to load with error code: NetworkTimeout",
                           "MRec ad failed to load with error code: NetworkTimeout"})
    EXPECT_EQ(log.Count(line), 1u) << line;
}

TEST_F(AdsManagerTest, ShowingWhatIsNotReadyDoesNothing) {
  AdsManager* m = MakeManager();
  m->ShowRewardedAd();  // the SDK is not even up
  m->ShowInterstitial();
  Run(0.6);  // SDK up, loads under way
  m->ShowRewardedAd();
  Frames(1);
  EXPECT_FALSE(AdNetwork::CurrentlyShowing());
  // Without this line in the log, the request was not even passed on and then refused.
  EXPECT_FALSE(log.Contains("failed to display"));
  EXPECT_FALSE(log.Contains("Rewarded ad displayed"));
}

TEST_F(AdsManagerTest, TogglesFlipTheViewsAndABootToggleWaitsForTheSdk) {
  AdsManager* m = MakeManager();
  m->ToggleBannerVisibility();  // as boot does, before the SDK is up
  // The flag flips at once, while the view itself is checked only after the SDK has had time to
  // start.
  EXPECT_TRUE(m->isBannerShowing);
  Run(1.0);
  EXPECT_TRUE(AdNetwork::IsAdViewVisible(AdFormat::Banner, AdsManager::BannerAdUnitId));
  EXPECT_FALSE(AdNetwork::IsAdViewVisible(AdFormat::MRec, AdsManager::MRecAdUnitId));
  for (const auto& v : AdNetwork::AdViews()) {
    EXPECT_EQ(v.position, engine::ads::AdViewPosition::BottomCenter);
    if (v.format == AdFormat::Banner) {
      EXPECT_EQ(v.backgroundColor, engine::Vector4(0, 0, 0, 1));
    }
  }
  m->ToggleBannerVisibility();
  EXPECT_FALSE(m->isBannerShowing);
  EXPECT_FALSE(AdNetwork::IsAdViewVisible(AdFormat::Banner, AdsManager::BannerAdUnitId));
  m->ToggleMRecVisibility();
  EXPECT_TRUE(AdNetwork::IsAdViewVisible(AdFormat::MRec, AdsManager::MRecAdUnitId));
  m->ToggleMRecVisibility();
  EXPECT_FALSE(m->isMRecShowing);
  EXPECT_FALSE(AdNetwork::IsAdViewVisible(AdFormat::MRec, AdsManager::MRecAdUnitId));
}

}  // namespace
}  // namespace adstest
