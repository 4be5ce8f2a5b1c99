/*
 * Checks the level checker by breaking a good level in one place and looking for the problem it
 * reports. Each text goes through CheckText, which parses it, builds its objects in a runtime of
 * its own and runs the checker on file and objects together. Some tests edit the level's JSON,
 * others swap in templates with unsuitable colliders or raise the bullet speed. The unedited level
 * must give no problem, or a single edit could not be tied to a single report.
 */
#include "game/level/LevelChecker.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/runtime/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/level/LevelFixture.h"

namespace {

using Kelvana::LevelFile;
using Json = nlohmann::ordered_json;

// One edit of the good level: the JSON text in value replaces what pointer addresses. The place
// expected in the report can be a parent of the edited spot, as with /pieces/1/collect2048/onBase,
// reported at /pieces/1/collect2048. The last field is only a part of the message.
struct ConstraintCase {
  const char* name;
  const char* pointer;
  const char* value;
  const char* place;
  const char* what;
};

// The runtime is created before the build and shut down only after the check, which still needs
// the built objects. A text that does not parse fails the test and returns its parse problems
// without being built.
std::vector<Kelvana::LevelProblem> CheckText(const std::string& text, const Kelvana::LevelCheckSettings& settings = {}) {
  engine::Runtime world;
  const LevelFile file = LevelFile::Parse(text, "c.json");
  // The streamed message is evaluated only when the expectation fails, so front() is not called
  // for a file that parsed.
  EXPECT_TRUE(file.Ok()) << file.problems.front().ToString();
  if (!file.Ok()) return file.problems;
  const auto built = Kelvana::LevelBuilder::Build(file);
  auto problems = Kelvana::LevelChecker::Check(file, built, settings);
  world.Shutdown();
  return problems;
}

class LevelConstraint : public ::testing::TestWithParam<ConstraintCase> {};

TEST_P(LevelConstraint, IsReportedAtItsPlace) {
  const auto& c = GetParam();
  Json level = leveltest::GoodLevel();
  level[Json::json_pointer(c.pointer)] = Json::parse(c.value);
  const auto problems = CheckText(level.dump());
  // Exactly one problem is demanded, so an edit that also upsets another rule fails here. The
  // assertion also guards the access to problems[0] below.
  ASSERT_EQ(problems.size(), 1u) << c.name << (problems.empty() ? "" : ": " + problems.back().ToString());
  EXPECT_EQ(problems[0].place, c.place) << problems[0].ToString();
  EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << problems[0].ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelConstraint,
    ::testing::Values(ConstraintCase{"track strays sideways", "/track/points/1", "[1.5, 0, 50]", "/track/points/1", "within ±1"},
                      ConstraintCase{"closed track", "/track/closed", "true", "/track/closed", "advance in +z"},
                      ConstraintCase{"track turns back", "/track/points/2", "[0, 0, 40]", "/track/points/2", "advance in +z"},
                      ConstraintCase{"enemy beyond the fall-off", "/enemies/0/position", "[-6.2, 0, 4]", "/enemies/0/position", "|x| < 6.1"},
                      ConstraintCase{"idle fighter on a Normal base collectable", "/pieces/1/collect2048/onBase", "false",
                                     "/pieces/1/collect2048", "collider off"},
                      ConstraintCase{"base in Theme2", "/typeTheme", R"("Theme2")", "/pieces/1", "Theme2"}));

TEST(LevelChecker, TheShippedFixtureHasNoProblems) { EXPECT_TRUE(CheckText(leveltest::GoodLevel().dump()).empty()); }

TEST(LevelChecker, ATheme2LevelMayHaveWallsToDodge) {
  Json level = leveltest::GoodLevel();
  level["typeTheme"] = "Theme2";
  // The piece at index 1 is a base, which is a problem of its own in Theme2, so the wall has to
  // replace it rather than be added.
  level["pieces"][1] = Json::parse(R"({"template": "Wall", "distance": 40, "offset": 1.5, "width": 2})");
  EXPECT_TRUE(CheckText(level.dump()).empty());
}

TEST(LevelChecker, ABulletStepLongerThanTheThinnestReceiverIsAProblemOfThatReceiver) {
  Kelvana::LevelCheckSettings fast;
  // A shot can skip a receiver when its step is longer than both depths together: 2 > 0.9 + 0.32 =
  // 1.22. The default step of 0.5 stays well below that.
  fast.range = 120;  // 2 units a step: longer than a money box (0.9) plus a bullet (0.32)
  const auto problems = CheckText(leveltest::GoodLevel().dump(), fast);
  // Other receivers may be too thin for this speed as well, so the number of problems is left
  // open: each must be of this kind, and the money box must be among them.
  ASSERT_FALSE(problems.empty());
  bool moneyBox = false;
  for (const auto& p : problems) {
    EXPECT_NE(p.what.find("shots pass through"), std::string::npos) << p.ToString();
    moneyBox = moneyBox || p.place == "/pieces/2";
  }
  EXPECT_TRUE(moneyBox);
  Kelvana::LevelCheckSettings shipped;  // 0.5 a step
  EXPECT_TRUE(CheckText(leveltest::GoodLevel().dump(), shipped).empty());
}

}  // namespace

namespace {

// Templates that break what the shipped ones keep, to show the checker sees it.
void RegisterFaultyTemplates() {
  using namespace engine;
  auto box = [](GameObject* go, const Vector3& size, bool trigger) {
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
  };
  // A width of 0.8 reaches 0.4 to each side, so two members one unit apart leave a gap of 0.2
  // between them.
  Templates::Register("CheckerTest.ThinMember", [box](const Json&, Transform* parent) {
    GameObject* go = GameObject::Create("Member", parent);
    box(go, {0.8f, 1.5f, 0.9f}, false);
    return go;
  });
  Templates::Register("CheckerTest.SolidMoneyBox", [box](const Json&, Transform* parent) {
    GameObject* go = GameObject::Create("MoneyBox", parent);
    go->SetTag("MoneyBox");
    box(go, {1, 1, 1}, false);
    return go;
  });
  // The slots are centred one unit apart but are 1.2 wide: they cover -1.1 to 0.1 and -0.1 to 1.1,
  // and so overlap by 0.2.
  Templates::Register("CheckerTest.TightBoard", [box](const Json&, Transform* parent) {
    GameObject* go = GameObject::Create("Finish", parent);
    for (float x : {-0.5f, 0.5f}) {
      GameObject* slot = GameObject::Create("Slot", go->transform());
      slot->SetTag("Slot");
      slot->transform()->SetLocalPosition({x, 0, 0});
      box(slot, {1.2f, 1, 1.2f}, true);
    }
    return go;
  });
}

TEST(LevelChecker, SeesTemplatesThatBreakTheirConstraints) {
  leveltest::GoodLevel();
  RegisterFaultyTemplates();
  const struct {
    const char* pointer;
    const char* value;
    const char* place;
    const char* what;
  } cases[] = {
      {"/squad/0", R"({"template": "CheckerTest.ThinMember"})", "/squad/0", "neighbours one unit apart must touch"},
      {"/pieces/2", R"({"template": "CheckerTest.SolidMoneyBox", "distance": 60})", "/pieces/2", "trigger volumes only"},
      {"/finish", R"({"template": "CheckerTest.TightBoard"})", "/finish", "slot volumes reach"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh good level, so the faults do not add up and one problem is
    // expected each time.
    Json level = leveltest::GoodLevel();
    level[Json::json_pointer(c.pointer)] = Json::parse(c.value);
    const auto problems = CheckText(level.dump());
    ASSERT_EQ(problems.size(), 1u) << c.pointer << (problems.empty() ? "" : ": " + problems.back().ToString());
    EXPECT_EQ(problems[0].place, c.place);
    EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << problems[0].ToString();
  }
}

}  // namespace
