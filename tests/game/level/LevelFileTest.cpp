/*
 * Tests how a level's JSON text becomes a parsed level and then objects in a world. Most tests
 * take the shared good level, change one place, turn it back into text and parse it, so the reader
 * sees plain text as it would from a file. Parsing collects problems in a list, each with file,
 * place and message, while loading throws. The shared-load test writes a real file and compares
 * pointers to see when a parse is reused. The builder tests need a live runtime before they build.
 */
#include "game/level/LevelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Templates.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineComputer.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFixture.h"

namespace {

using Kelvana::LevelFile;
using Json = nlohmann::ordered_json;

// One row of the table. The value is JSON source, so a string carries its own quotes, as in
// R"("ten")". A pointer to a key the fixture lacks adds that key, which is how unknown fields such
// as "colour" are tested. A leading '!' marks raw text for values that cannot pass through a JSON
// object.
struct BrokenCase {
  const char* pointer;  // where the fixture is changed
  const char* value;    // JSON put there; nullptr removes it
  const char* place;    // where the problem must be reported
  const char* what;     // a part of its message
};

class LevelFileBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LevelFileBroken, NamesTheFileThePlaceAndWhatIsWrong) {
  const BrokenCase& c = GetParam();
  Json level = leveltest::GoodLevel();
  // A JSON pointer such as /pieces/1/hp addresses the fixture by array index, so the order of the
  // fixture's pieces matters to the whole table.
  const Json::json_pointer at(c.pointer);
  // Values the JSON library cannot hold (1e400) go in as raw text.
  const bool raw = c.value && c.value[0] == '!';
  // The marker is an ordinary string, so it survives the dump and can be found again in the text.
  if (raw) level[at] = "@raw@";
  else if (c.value) level[at] = Json::parse(c.value);
  else level[at.parent_pointer()].erase(at.back());
  std::string text = level.dump();
  // The quoted marker is 7 characters long, five for @raw@ and two quotes. Replacing all 7 turns
  // "hp":"@raw@" into "hp":1e400, and the + 1 skips the '!'.
  if (raw) text.replace(text.find("\"@raw@\""), 7, c.value + 1);
  const LevelFile file = LevelFile::Parse(text, "Levels/Broken.json");
  // An assertion rather than an expectation, because front() below needs a list that is not empty.
  ASSERT_FALSE(file.Ok());
  const auto& p = file.problems.front();
  EXPECT_EQ(p.file, "Levels/Broken.json");
  EXPECT_EQ(p.place, c.place) << p.ToString();
  EXPECT_NE(p.what.find(c.what), std::string::npos) << p.ToString();
  // One mistake must give one report. A second entry would mean that the first fault made the
  // reader complain about something sound.
  EXPECT_EQ(file.problems.size(), 1u) << file.problems.back().ToString();
}

// The expected place depends on the fault. A wrong value is reported at its own pointer, but a
// missing field at the object that lacks it: removing hp gives /pieces/1, and removing finish
// gives the empty pointer of the root. 1e400 also has an empty place, since it exceeds a double
// and fails before there is a document to point into. 1e39 fits a double but not a float, so it is
// found later and has a place.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelFileBroken,
    ::testing::Values(BrokenCase{"/pieces/0/template", R"("Gait")", "/pieces/0/template", "unknown template 'Gait'"},
                      BrokenCase{"/pieces/1/colour", "1", "/pieces/1/colour", "has no field 'colour'"},
                      BrokenCase{"/pieces/1/hp", "0", "/pieces/1/hp", "out of range"},
                      BrokenCase{"/pieces/1/hp", "2.5", "/pieces/1/hp", "whole number"},
                      BrokenCase{"/pieces/1/hp", R"("ten")", "/pieces/1/hp", "finite number"},
                      BrokenCase{"/pieces/1/hp", "!1e400", "", "number out of range"},
                      BrokenCase{"/pieces/1/hp", nullptr, "/pieces/1", "needs field 'hp'"},
                      BrokenCase{"/pieces/1/typeObtacles", R"("Boss")", "/pieces/1/typeObtacles", "not one of"},
                      BrokenCase{"/pieces/1/collect2048/level", "-4", "/pieces/1/collect2048/level", "out of range"},
                      BrokenCase{"/pieces/1/collect2048/template", "7", "/pieces/1/collect2048", "needs \"template\""},
                      BrokenCase{"/pieces/0/isMoving", "1", "/pieces/0/isMoving", "true or false"},
                      BrokenCase{"/pieces/2/distance", nullptr, "/pieces/2", "needs \"distance\""},
                      BrokenCase{"/pieces/2/distance", "-1", "/pieces/2/distance", "negative"},
                      BrokenCase{"/squad/0/distance", "3", "/squad/0/distance", "does not apply"},
                      BrokenCase{"/enemies/0/position", "[1, 2]", "/enemies/0/position", "three finite numbers"},
                      BrokenCase{"/enemies/0/position", "[1, 2, 1e39]", "/enemies/0/position", "too large"},
                      BrokenCase{"/pieces", "{}", "/pieces", "must be an array"},
                      BrokenCase{"/track/points", "[[0, 0, 0]]", "/track/points", "at least two"},
                      BrokenCase{"/track/points/1", R"("up")", "/track/points/1", "three finite numbers"},
                      BrokenCase{"/typeTheme", R"("Theme9")", "/typeTheme", "not one of"},
                      BrokenCase{"/music", "1", "/music", "unknown key"},
                      BrokenCase{"/finish", nullptr, "", "no \"finish\""}));

// Covers empty text, text cut short, a list at the top, bytes that are not UTF-8 and very deep
// nesting. Each must come back as a single problem carrying the file name, without an exception
// leaving Parse.
TEST(LevelFile, TextThatIsNotALevelIsOneProblemOfTheFile) {
  for (const char* text : {"", "{\"track\": ", "[1, 2]", "\xff\xfe", "{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]}"}) {
    const LevelFile file = LevelFile::Parse(text, "x.json");
    ASSERT_EQ(file.problems.size(), 1u) << text;
    EXPECT_EQ(file.problems[0].file, "x.json");
  }
}

// The track may be a bare list or an object with "points". A point may be a list of three numbers,
// an object with x, y and z, or an object whose "position" is either of these.
TEST(LevelFile, ReadsTheTrackInEveryFormTheEngineReaderAccepts) {
  for (const char* track : {R"([[0, 0, 0], {"x": 0, "y": 1, "z": 50}, [0, 0, 100]])",
                            R"({"points": [{"position": [0, 0, 0], "normal": [0, 1, 0], "size": 2}, {"position": {"x": 0, "y": 1, "z": 50}}, [0, 0, 100]],
                                "closed": false, "space": "world"})"}) {
    Json level = leveltest::GoodLevel();
    level["track"] = Json::parse(track);
    const LevelFile file = LevelFile::Parse(level.dump(), "t.json");
    ASSERT_TRUE(file.Ok()) << file.problems.front().ToString();
    ASSERT_EQ(file.trackPoints.size(), 3u);
    // The middle point is the one spelled differently in the two forms, and its height of 1 shows
    // that the values were read and not left at zero.
    EXPECT_FLOAT_EQ(file.trackPoints[1].position.y, 1);
  }
  Json level = leveltest::GoodLevel();
  // Point 1 lacks y and point 2 has an unknown key. Both are reported, so the reader goes on after
  // the first bad point. With a bare list the places are /track/1 and so on, without "points".
  level["track"] = Json::parse(R"([[0, 0, 0], {"x": 0, "z": 50}, {"position": [0, 0, 9], "colour": 1}])");
  const LevelFile file = LevelFile::Parse(level.dump(), "t.json");
  ASSERT_EQ(file.problems.size(), 2u);
  EXPECT_EQ(file.problems[0].place, "/track/1");
  EXPECT_EQ(file.problems[1].place, "/track/2/colour");
}

TEST(LevelFile, ReadsThroughTheBoundedReader) {
  // Read reports a failure as a problem in its result, whereas Load at the end of this test throws
  // for the same folder.
  const auto missing = LevelFile::Read("/nonexistent/level.json");
  ASSERT_EQ(missing.problems.size(), 1u);
  // The two colons in a row are right: a problem prints as file, colon, place, colon, message, and
  // a file that cannot be read has an empty place.
  EXPECT_NE(missing.problems[0].ToString().find("/nonexistent/level.json:: cannot read the file"), std::string::npos);
  const auto folder = LevelFile::Read("/tmp");
  ASSERT_EQ(folder.problems.size(), 1u);
  EXPECT_NE(folder.problems[0].what.find("is a folder"), std::string::npos);
  EXPECT_THROW(LevelFile::Load("/tmp"), Kelvana::LevelFileError);
}

// Runs share one parse of a level file; a stale one would build yesterday's level.
TEST(LevelFile, SharedParseIsRenewedWhenTheTextOrTheTemplatesChange) {
  // The process id keeps test processes that run at the same time from writing each other's file.
  const auto path = std::filesystem::temp_directory_path() / ("kelvana-shared-level-" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, so it is flushed and closed when the statement ends and the next
  // load sees the whole text.
  const auto write = [&](const Json& level) { std::ofstream(path) << level.dump(); };
  Json level = leveltest::GoodLevel();
  level["pieces"][2]["hp"] = 5;
  write(level);
  const auto first = LevelFile::LoadShared(path.string());
  // Compares pointers, not contents: unchanged text must give back the very same parse.
  EXPECT_EQ(LevelFile::LoadShared(path.string()), first);

  // The same size and, quite likely, the same modification time: only the text tells them apart.
  level["pieces"][2]["hp"] = 7;
  write(level);
  const auto edited = LevelFile::LoadShared(path.string());
  EXPECT_NE(edited, first);
  EXPECT_EQ(edited->pieces[2].fields["hp"], 7);
  EXPECT_EQ(first->pieces[2].fields["hp"], 5);  // holders of the old parse keep it intact

  // A template registered again may accept other fields: the file is checked anew.
  const auto* schema = engine::Templates::Schema("MoneyBox");
  ASSERT_NE(schema, nullptr);
  // Works on a copy, so the registered MoneyBox keeps its hp field.
  engine::TemplateSchema narrower = *schema;
  std::erase_if(narrower.fields, [](const engine::TemplateField& f) { return f.name == "hp"; });
  const engine::TemplateSchema original = *schema;
  const auto build = [](const engine::Json& p, engine::Transform* parent) {
    return engine::Templates::Instantiate("Money", p, parent);
  };
  engine::Templates::Register("MoneyBoxNarrow", build, narrower);
  level["pieces"][2]["template"] = "MoneyBoxNarrow";
  write(level);
  // The level still gives hp to piece 2, a field the narrower schema no longer has.
  EXPECT_THROW(LevelFile::LoadShared(path.string()), Kelvana::LevelFileError);
  // Only the registration changes here, not the file. The load must now succeed, so the refusal
  // just before may not be remembered.
  engine::Templates::Register("MoneyBoxNarrow", build, original);
  EXPECT_EQ(LevelFile::LoadShared(path.string())->pieces[2].fields["hp"], 7);

  std::filesystem::remove(path);
  // An earlier good parse must not stand in for a file that is gone.
  EXPECT_THROW(LevelFile::LoadShared(path.string()), Kelvana::LevelFileError);
}

TEST(LevelBuilder, PlacesPiecesAlongTheTrackAndWiresTheirReferences) {
  engine::Runtime world;
  const LevelFile file = LevelFile::Parse(leveltest::GoodLevel().dump(), "good.json");
  ASSERT_TRUE(file.Ok()) << file.problems.front().ToString();
  const auto built = Kelvana::LevelBuilder::Build(file);

  // A piece stands on the track at its distance, offset to the track's right.
  const auto pieces = built.In("/pieces");
  // The fighter comes straight after its base, which moves the money box from index 2 in the file
  // to index 3 here.
  ASSERT_EQ(pieces.size(), 4u);  // three pieces and the base's idle fighter
  const auto gatePos = pieces[0]->object->transform()->Position();
  // Evaluate takes a fraction of the track, so the gate's distance of 20 is divided by the length.
  // The -1.5 below is the gate's offset in the fixture, and a negative offset lies to the left.
  const auto sample = built.track->Evaluate(20.0 / built.track->Length());
  EXPECT_NEAR(gatePos.x, sample.position.x + sample.Right().x * -1.5f, 1e-3);
  EXPECT_NEAR(gatePos.z, sample.position.z + sample.Right().z * -1.5f, 1e-3);

  // The idle fighter is the base's sibling and the base holds it.
  const auto* base = pieces[1];
  const auto* fighter = pieces[2];
  ASSERT_EQ(fighter->owner, base->source);
  EXPECT_EQ(fighter->object->transform()->Parent(), base->object->transform()->Parent());
  EXPECT_TRUE(fighter->object->CompareTag("Collect2048"));

  // Enemies are direct children of "enemy", at the finish, in file order.
  ASSERT_TRUE(built.enemy);
  // Asserted first because GetChild(0) below needs a child.
  ASSERT_EQ(built.enemy->transform()->ChildCount(), 1);
  EXPECT_EQ(built.enemy->transform()->GetChild(0)->gameObject(), built.In("/enemies")[0]->object.Get());
  // The parent stands at z 100, the last track point. The enemy's own position of [1, 0, 4] is not
  // part of this check.
  EXPECT_NEAR(built.enemy->transform()->Position().z, 100, 1e-3);
  world.Shutdown();
}

TEST(LevelBuilder, RefusesALevelWithProblems) {
  engine::Runtime world;
  // An empty object is valid JSON but lacks the required parts, so the parse returns problems and
  // Build must throw instead of building a part of the level.
  const LevelFile file = LevelFile::Parse("{}", "empty.json");
  EXPECT_THROW(Kelvana::LevelBuilder::Build(file), Kelvana::LevelFileError);
  world.Shutdown();
}

}  // namespace
