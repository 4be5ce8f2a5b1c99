// The ads facade: unconnected requests (an interstitial calls back at once, a rewarded video never
// reports), interstitial capping by state, VIP and the three gaps, the reactions an ad layer would
// drive (rewarded results, toasts, attribution, the interstitial request), and its start by the
// remote config.

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "game/services/Adjust.h"
#include "game/services/Ads.h"
#include "game/services/Config.h"
#include "game/services/Profile.h"
#include "tests/game/services/AdsTestSupport.h"

namespace adstest {
namespace {

using Kelvana::Ads;
using Kelvana::RewardedVideoState;

class AdsTest : public AdsFixture {
 protected:
  Ads* ads() { return Ads::Instance(); }
  /// Runs real time up to `t` seconds since start.
  void RunTo(double t) {
    while (Now() < t - 1e-9) world->Frame(std::min(0.25, t - Now()));
  }
  size_t TrackedEvents() {
    const auto text = engine::ReadWholeFile(engine::attribution::Attribution::EventFilePath());
    if (!text) return 0;
    size_t n = 0;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
  }
};

TEST_F(AdsTest, AnInterstitialRequestCallsBackAtOnceAndShowsNothing) {
  ads()->Init();
  bool finished = false;
  EXPECT_FALSE(Ads::ShowInterstitial("level_3_Win", [&] { finished = true; }));
  EXPECT_TRUE(finished) << "before ShowInterstitial returns";
  EXPECT_EQ(ads()->InterstitialPlace(), "") << "capping refused it, so the place is not kept";
  EXPECT_FALSE(Ads::ShowInterstitial("level_3_Goal"));  // no callback: fine too

  // Even when capping would allow one, nothing is displayed; only the place is kept.
  RunTo(100);
  ads()->OnAdsReady();
  ASSERT_TRUE(ads()->CanShowInterstitial());
  finished = false;
  EXPECT_FALSE(Ads::ShowInterstitial("level_4_Win", [&] { finished = true; }));
  EXPECT_TRUE(finished);
  EXPECT_EQ(ads()->InterstitialPlace(), "level_4_Win");
}

TEST_F(AdsTest, ARewardedVideoRequestNeverReports) {
  ads()->Init();
  std::optional<RewardedVideoState> result;
  Ads::ShowRewardedVideo("WinX3Gems", [&](RewardedVideoState s) { result = s; });
  EXPECT_EQ(ads()->RewardedVideoPlace(), "WinX3Gems");
  Run(120);
  EXPECT_FALSE(result.has_value());
}

TEST_F(AdsTest, CappingFollowsStateVipAndTheThreeGaps) {
  // Until the config starts it, the facade is not initialised at all.
  RunTo(50);
  EXPECT_EQ(ads()->GetState(), Ads::State::NotInitialized);
  Kelvana::Config::Init();
  Kelvana::Config::Init();
  Frames(1);
  ASSERT_TRUE(Kelvana::Config::Initialized());
  EXPECT_EQ(ads()->GetState(), Ads::State::Initializing);
  RunTo(200);
  EXPECT_FALSE(ads()->CanShowInterstitial()) << "Initializing is not Initialized, whatever the clocks say";
  EXPECT_FALSE(ads()->InterstitialValid());

  // From here on as if an ad layer had come up; the interstitial clock started at about 50 s.
  ads()->OnAdsReady();
  EXPECT_TRUE(ads()->InterstitialValid());
  EXPECT_TRUE(ads()->CanShowInterstitial());
  Kelvana::Profile::SetVip(true);
  EXPECT_FALSE(ads()->CanShowInterstitial());
  ads()->OnBannerLoaded();
  EXPECT_FALSE(ads()->CanShowBanner());
  Kelvana::Profile::SetVip(false);
  EXPECT_TRUE(ads()->CanShowBanner());
  ads()->OnBannerLoadFailed();
  EXPECT_FALSE(ads()->CanShowBanner());

  struct Step {
    const char* what;
    double at;    // real time the check runs at
    bool event;   // an interstitial closes (or a rewarded video is watched) just before
    bool rewarded;
    bool expect;
  };
  const std::vector<Step> steps = {
      {"interstitial closed", 210, true, false, false},
      {"44.9 s after it", 254.9, false, false, false},
      {"45 s after it", 255.1, false, false, true},
      {"rewarded video watched", 260, true, true, false},
      {"44.9 s after the video", 304.9, false, false, false},
      {"45 s after the video", 305.1, false, false, true},
  };
  for (const Step& s : steps) {
    RunTo(s.at);
    if (s.event && !s.rewarded) {
      ads()->OnInterstitialShown();
      ads()->OnInterstitialClosed();
    } else if (s.event) {
      Ads::ShowRewardedVideo("BiggerX2", nullptr);
      ads()->OnRewardedVideoRewarded();
      ads()->OnRewardedVideoClosed();
    }
    EXPECT_EQ(ads()->CanShowInterstitial(), s.expect) << s.what;
  }
}

TEST_F(AdsTest, APlayableAdShowsNoAdsOfItsOwn) {
  Kelvana::Config::Init();
  RunTo(200);
  ads()->OnAdsReady();
  ads()->OnBannerLoaded();
  ASSERT_TRUE(ads()->CanShowInterstitial());
  ASSERT_TRUE(ads()->CanShowBanner());
  engine::Application::SetInsidePlayableAd(true);
  const bool interstitial = ads()->CanShowInterstitial(), banner = ads()->CanShowBanner();
  engine::Application::SetInsidePlayableAd(false);  // a fact of the whole process: put it back first
  EXPECT_FALSE(interstitial);
  EXPECT_FALSE(banner);
}

TEST_F(AdsTest, RewardedResultsReachTheCallerOnceAndStartCleanNextTime) {
  Kelvana::Adjust::TrackEvent(Kelvana::Adjust::RwShown);  // before Init: dropped
  Kelvana::Adjust::Init();
  std::vector<RewardedVideoState> results;
  auto receiver = [&](RewardedVideoState s) { results.push_back(s); };

  Ads::ShowRewardedVideo("BuyShotAds", receiver);
  ads()->OnRewardedVideoOpened();
  ads()->OnRewardedVideoEnded();
  ads()->OnRewardedVideoClosed();
  ads()->OnRewardedVideoClosed();  // a second close has nobody to tell
  EXPECT_EQ(results, (std::vector<RewardedVideoState>{RewardedVideoState::Watched}));
  EXPECT_EQ(TrackedEvents(), 2u) << "opened and watched";

  // The next video closed early is not Watched because the last one was.
  Ads::ShowRewardedVideo("BuyMeleeAds", receiver);
  ads()->OnRewardedVideoOpened();
  ads()->OnRewardedVideoClosed();
  EXPECT_EQ(results.back(), RewardedVideoState::Closed);
  EXPECT_EQ(TrackedEvents(), 3u) << "opened, not watched";

  // A receiver that asks for the next video at once keeps it.
  Ads::ShowRewardedVideo("UpgradeDmg", [&](RewardedVideoState s) {
    results.push_back(s);
    Ads::ShowRewardedVideo("UpgradeFirerate", receiver);
  });
  ads()->OnRewardedVideoRewarded();
  ads()->OnRewardedVideoClosed();
  ads()->OnRewardedVideoClosed();
  EXPECT_EQ(results, (std::vector<RewardedVideoState>{RewardedVideoState::Watched, RewardedVideoState::Closed,
                                                      RewardedVideoState::Watched, RewardedVideoState::Closed}));
}

TEST_F(AdsTest, FailedVideosReportFailedAndToast) {
  std::vector<RewardedVideoState> results;
  auto receiver = [&](RewardedVideoState s) { results.push_back(s); };

  Ads::ShowRewardedVideo("BiggerX2", receiver);
  ads()->OnRewardedVideoFailed();
  EXPECT_EQ(engine::Toast::History(),
            (std::vector<std::string>{Ads::UnavailableNoFill, Ads::VideoFailedToShow}));

  engine::Toast::Clear();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  Ads::ShowRewardedVideo("BiggerX2", receiver);
  ads()->OnRewardedVideoShowFailed();
  EXPECT_EQ(engine::Toast::History(),
            (std::vector<std::string>{Ads::UnavailableOffline, Ads::VideoFailedToShow, Ads::VideoFailedToShow}));
  EXPECT_EQ(results, (std::vector<RewardedVideoState>{RewardedVideoState::Failed, RewardedVideoState::Failed}));
  EXPECT_EQ(engine::Toast::Current(), Ads::UnavailableOffline) << "one at a time, the first one first";

  // Without an activity there is nowhere to show a toast; the result still arrives.
  engine::Toast::Clear();
  engine::android::Device::Config().activityPublished = false;
  Ads::ShowRewardedVideo("BiggerX2", receiver);
  ads()->OnRewardedVideoFailed();
  EXPECT_TRUE(engine::Toast::History().empty());
  EXPECT_EQ(results.size(), 3u);
}

TEST_F(AdsTest, AnInterstitialRequestIsProcessedWhenTheAdEndsOrAtOnceWhenNotAllowed) {
  int done = 0;
  ads()->SetInterstitialAllowed(false);
  ads()->ShowReadyInterstitial([&] { ++done; });
  EXPECT_EQ(done, 1);

  ads()->SetInterstitialAllowed(true);
  ads()->ShowReadyInterstitial([&] { ++done; });
  EXPECT_EQ(done, 1);
  ads()->OnInterstitialShowFailed();
  EXPECT_EQ(done, 2);
  ads()->OnInterstitialShowFailed();
  EXPECT_EQ(done, 2) << "called once, then cleared";

  // A callback that makes the next request keeps it.
  ads()->ShowReadyInterstitial([&] {
    ++done;
    ads()->ShowReadyInterstitial([&] { done += 10; });
  });
  ads()->OnInterstitialShown();
  ads()->OnInterstitialClosed();
  EXPECT_EQ(done, 3);
  ads()->OnInterstitialClosed();
  EXPECT_EQ(done, 13);
}

}  // namespace
}  // namespace adstest
