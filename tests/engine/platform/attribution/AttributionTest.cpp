// The attribution stand-in: events tracked after start land as JSON lines in the data folder,
// answers come on a later frame, and the app token never shows up anywhere.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/attribution/Attribution.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/platform/ScratchDir.h"

namespace engine::attribution {
namespace {

class AttributionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Attribution::Reset();
    StartRun();
  }
  // A run of the game in the test's data folder (each run is told its folder).
  void StartRun() {
    Application::SetPersistentDataPath(dir.Path().string());
    world = std::make_unique<Runtime>();
  }
  void TearDown() override {
    world.reset();
    Attribution::Reset();
  }
  std::vector<nlohmann::json> Lines() {
    std::vector<nlohmann::json> out;
    const auto text = ReadWholeFile(Attribution::EventFilePath());
    if (!text) return out;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  engine::testing::ScratchDir dir{"attribution"};
  LogCapture log;
  std::unique_ptr<Runtime> world;
};

TEST_F(AttributionTest, TrackedEventsBecomeJsonLinesOnlyAfterStart) {
  Attribution::TrackEvent("early1");
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(log.Contains("before the SDK started"));

  Config config("secretapptoken", Environment::Sandbox, true);
  config.logLevel = LogLevel::Verbose;
  Attribution::Start(config);
  ASSERT_TRUE(Attribution::IsStarted());
  world->Frame(0.5);
  Attribution::TrackEvent("abc123");
  Attribution::TrackEvent("");
  const auto lines = Lines();
  world.reset();
  EXPECT_FALSE(Attribution::IsStarted()) << "the run ended with its World";
  StartRun();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["seq"], 1);
  EXPECT_EQ(lines[0]["event"], "abc123");
  EXPECT_EQ(lines[0]["environment"], "sandbox");
  EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.5);
  EXPECT_EQ(lines[1]["seq"], 2);
  EXPECT_EQ(lines[1]["event"], "");

  const auto file = ReadWholeFile(Attribution::EventFilePath());
  EXPECT_EQ(file->find("secretapptoken"), std::string::npos);
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("secretapptoken"), std::string::npos) << line;
    EXPECT_EQ(line.find("abc123"), std::string::npos) << line;
  }
}

TEST_F(AttributionTest, AnswersArriveOnTheNextFrameAndNotAfterTheRunEnds) {
  std::vector<std::string> heard;
  Config config("", Environment::Production);
  config.attributionChanged = [&](const AttributionData& d) { heard.push_back("attribution " + d.network); };
  Attribution::Start(config);
  Attribution::GetAdid([&](const std::string& id) { heard.push_back("adid " + id); });
  EXPECT_TRUE(heard.empty());
  world->Frame(1.0 / 60);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "attribution Organic");
  const std::string adid = heard[1].substr(5);
  EXPECT_EQ(adid.size(), 32u);
  EXPECT_EQ(adid.find_first_not_of("0123456789abcdef"), std::string::npos);

  // A new run in the same folder has the same id; an unanswered request of the old run is dropped.
  Attribution::GetAdid([&](const std::string& id) { heard.push_back("stale " + id); });
  world.reset();
  EXPECT_FALSE(Attribution::IsStarted());
  StartRun();
  Attribution::GetAdid([&](const std::string& id) { heard.push_back("adid " + id); });
  world->Frame(1.0 / 60);
  world->Frame(1.0 / 60);
  EXPECT_EQ(heard.back(), "adid " + adid);
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace engine::attribution
