/*
 * Tests the tuning table in three ways. The shipped file is checked against rules the game depends
 * on, such as which levels have a row and how fast things move. The lookup functions are checked
 * on small tables built by hand, so their results can be worked out on paper. Loading is checked
 * by breaking one field at a time and by moving the resource root to a scratch folder. Parsing
 * from JSON gives a separate object, while Load hands out one shared asset that stays until
 * Unload.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <unistd.h>

#include "engine/platform/Resources.h"
#include "game/level/DataConfig.h"
#include "game/level/DataConfigSO.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The shipped file as JSON, independent of the shared asset.
Json ShippedJson() { return engine::Resources::LoadJson("tuning"); }

// Sets only the level of each row, and the other fields keep their defaults. The given order is
// kept, so tests can build tables that are unsorted or hold duplicates.
DataConfig Rows(std::initializer_list<std::int32_t> levels) {
  DataConfig config;
  for (const auto level : levels) config.colorConfig.push_back({.level = level});
  return config;
}

// The weights add up to 1, so white gives 1 and black 0. Green counts most, and blue hardly at
// all.
float Luminance(const engine::Vector4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
// Blue as a part of the whole, independent of brightness. Pure black would give 0 / 0, which is
// not a number and fails a greater-than check.
float BlueShare(const engine::Vector4& c) { return c.b / (c.r + c.g + c.b); }

}  // namespace

TEST(TuningShipped, CoversEveryLevelThatCanOccurInAscendingOrder) {
  const auto asset = DataConfigSO::FromJson(ShippedJson(), "tuning.json");
  const DataConfig& d = asset.DataConfig;

  // Two doubling series: 2 to 2048 gives 11 levels and 3 to 384 gives 8, so the file must have 19
  // rows, beginning 2, 3, 4, 6, 8, 12.
  std::set<std::int32_t> wanted;
  for (std::int32_t lv = 2; lv <= 2048; lv *= 2) wanted.insert(lv);  // squad and shooters
  for (std::int32_t lv = 3; lv <= 384; lv *= 2) wanted.insert(lv);   // melee units
  std::set<std::int32_t> present;
  for (size_t i = 0; i < d.colorConfig.size(); ++i) {
    present.insert(d.colorConfig[i].level);
    if (i > 0) {
      // Strictly rising levels also rule out duplicates, which the set above would hide.
      EXPECT_LT(d.colorConfig[i - 1].level, d.colorConfig[i].level) << "row " << i;
    }
  }
  EXPECT_EQ(present, wanted);
  // The cap is taken from the last row, so it is right only because the rows ascend.
  EXPECT_EQ(Tuning::MaxLevel(d), 2048);

  // Walks the gate kinds by number up to DownMonth. A kind added after DownMonth would not be
  // covered until this bound moves.
  for (std::int32_t k = 0; k <= static_cast<std::int32_t>(TypeGate::DownMonth); ++k)
    EXPECT_FALSE(Tuning::GateRow(d, static_cast<TypeGate>(k)).text.empty()) << k;

  // The squad recognises the fast state by a track speed of exactly 14, and the horde releases
  // the squad at 7: the normal run must be neither.
  EXPECT_GT(d.playerMovingSpeed, 4.0f);
  EXPECT_LT(d.playerMovingSpeed, 14.0f);
  EXPECT_NE(d.playerMovingSpeed, 7.0f);
  EXPECT_GT(Tuning::BulletSpeed(d), 14.0f) << "bullets must outrun the fast squad";
  // A bullet covers the range in its lifetime while the fast squad follows at 14. With a range of
  // 30 and a lifetime of 1.2 the squad covers 16.8, which leaves the bullet 13.2 ahead.
  EXPECT_GT(d.range - d.lifeTime * 14.0f, 5.0f) << "and still reach ahead of it";
  EXPECT_GE(d.fireRate, 2.0f) << "one fire-rate-down gate (-2) must not stop the squad";
}

TEST(TuningShipped, ColourRowsFollowTheToonRules) {
  const auto asset = DataConfigSO::FromJson(ShippedJson(), "tuning.json");
  const auto& rows = asset.DataConfig.colorConfig;
  for (const auto& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    // The margins keep the three tones apart: the highlight must be clearly brighter than the base
    // colour, and the shadow darker by twice that margin.
    EXPECT_GT(Luminance(row.highlightColor), Luminance(row.color) + 0.05f);
    EXPECT_LT(Luminance(row.shadowColor), Luminance(row.color) - 0.1f);
    EXPECT_GT(BlueShare(row.shadowColor), BlueShare(row.color)) << "shadows go cooler";
    EXPECT_EQ(row.color.a, 1.0f);
  }
  // Rows side by side in the table, and a level beside the one it merges into, must not be
  // mistaken for each other.
  auto far = [](const ColorConfigByLevel& a, const ColorConfigByLevel& b) {
    // Alpha is left out. Greys of 0.5 and 0.6 are about 0.17 apart and fail, while 0.5 and 0.65
    // are about 0.26 apart and pass.
    return glm::distance(glm::vec3(a.color), glm::vec3(b.color)) > 0.25f;
  };
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_TRUE(far(rows[i - 1], rows[i])) << rows[i - 1].level << " vs " << rows[i].level;
  // The highest level of each series has no double in the table, 384 leading to 768 and 2048 to
  // 4096, so the lookup gives null and the row is skipped.
  for (const auto& row : rows)
    if (const auto* doubled = Tuning::FindRow(asset.DataConfig, row.level * 2)) {
      EXPECT_TRUE(far(row, *doubled)) << row.level << " vs " << doubled->level;
    }
}

TEST(TuningLookup, RowsAndScalesAtTheEdges) {
  const DataConfig small = Rows({2, 4, 8, 16});
  ASSERT_NE(Tuning::FindRow(small, 8), nullptr);
  // The result points into the table itself, so it is valid only as long as the table is.
  EXPECT_EQ(Tuning::FindRow(small, 8), &small.colorConfig[2]);
  // Scale follows the row index, not the level: level 8 is row 2 and gives 1.2, and level 2 is row
  // 0 and gives 1.0.
  EXPECT_FLOAT_EQ(Tuning::ModelScale(Tuning::RowIndex(small, 8)), 1.2f);
  EXPECT_FLOAT_EQ(Tuning::ModelScale(Tuning::RowIndex(small, 2)), 1.0f);
  // Melee scale is worked out from the level alone, without a table: 12 gives 1.2 and 0 gives 0.
  EXPECT_FLOAT_EQ(Tuning::MeleeModelScale(12), 1.2f);
  EXPECT_FLOAT_EQ(Tuning::MeleeModelScale(0), 0.0f);
  // Zero, a negative, a gap between rows and a level past the end all give null. There is no
  // rounding to a nearby row.
  for (const std::int32_t unknown : {0, -2, 5, 32})
    EXPECT_EQ(Tuning::FindRow(small, unknown), nullptr) << unknown;
  // An unknown level gives -1, which must be checked before it is used as an index.
  EXPECT_EQ(Tuning::RowIndex(small, 5), -1);

  // The cap is the last row even when the table is out of order, and the first equal row wins.
  EXPECT_EQ(Tuning::MaxLevel(Rows({2, 8, 4})), 4);
  const DataConfig twice = Rows({2, 4, 4});
  EXPECT_EQ(Tuning::RowIndex(twice, 4), 1);
  // An empty table has no last row, so asking for the cap throws instead of returning 0.
  EXPECT_THROW(Tuning::MaxLevel(DataConfig{}), std::out_of_range);

  const auto asset = DataConfigSO::Load();
  const DataConfig& d = asset->DataConfig;
  EXPECT_EQ(Tuning::RowIndex(d, 2), 0);
  EXPECT_EQ(Tuning::RowIndex(d, 2048), static_cast<std::int32_t>(d.colorConfig.size()) - 1);
  EXPECT_NE(Tuning::FindRow(d, 3), nullptr);
  EXPECT_NE(Tuning::FindRow(d, 384), nullptr);
  // 768 and 4096 are the doubles of the two highest levels, so a merge at the top finds no row.
  for (const std::int32_t unknown : {1, 5, 768, 4096})
    EXPECT_EQ(Tuning::FindRow(d, unknown), nullptr) << unknown;
}

TEST(TuningLookup, SquadStatsAndBullets) {
  DataConfig d;
  d.fireRate = 3.0f;
  d.firerateUpPerLevel = 0.4f;
  d.baseCoeffDmg = 1;
  d.dmgUpPerLevel = 2;
  d.scaleBulletCoeff = 0.1f;
  d.range = 30.0f;
  d.lifeTime = 1.2f;
  EXPECT_EQ(Tuning::SquadFireRate(d, 1), 3.0f);
  // The first level adds nothing, so level 3 has two steps: 3.0 + 2 * 0.4 = 3.8. Damage works the
  // same way below: level 4 gives 1 + 3 * 2 = 7.
  EXPECT_FLOAT_EQ(Tuning::SquadFireRate(d, 3), 3.8f);
  EXPECT_EQ(Tuning::SquadCoeffDmg(d, 1), 1);
  EXPECT_EQ(Tuning::SquadCoeffDmg(d, 4), 7);
  // The scale is 1 + 0.1 * level, held between 1.0 and 2.5. Level 15 reaches the cap exactly, 32
  // would be 4.2 and is cut to 2.5, and -8 would be 0.2 and is raised to 1.0.
  EXPECT_FLOAT_EQ(Tuning::BulletScale(d, 32), 2.5f);
  EXPECT_FLOAT_EQ(Tuning::BulletScale(d, 15), 2.5f);
  EXPECT_FLOAT_EQ(Tuning::BulletScale(d, 4), 1.4f);
  EXPECT_FLOAT_EQ(Tuning::BulletScale(d, 0), 1.0f);
  EXPECT_FLOAT_EQ(Tuning::BulletScale(d, -8), 1.0f);
  // Speed is range over lifetime, 30 / 1.2 = 25, so a longer lifetime alone makes bullets slower.
  EXPECT_FLOAT_EQ(Tuning::BulletSpeed(d), 25.0f);
}

TEST(TuningLookup, GateRowIsTheFirstOfItsKindAndAMissingKindIsAnError) {
  DataConfig d;
  d.gateConfigs = {{TypeGate::MultiShot, "", "first"}, {TypeGate::MultiShot, "", "second"},
                   {TypeGate::FireRateUp, "Icons/FireRateUp", "FIRE RATE "}};
  EXPECT_EQ(Tuning::GateRow(d, TypeGate::MultiShot).text, "first");
  // FindGate answers a missing kind with null, while GateRow throws and names the kind in its
  // message.
  EXPECT_EQ(Tuning::FindGate(d, TypeGate::AddChar), nullptr);
  try {
    Tuning::GateRow(d, TypeGate::AddChar);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("AddChar"), std::string::npos) << e.what();
  }
}

TEST(TuningLookup, EnumerationNamesAndValues) {
  const char* gates[] = {"Lvx2",         "LvDiv2",  "MultiShot", "SpreadShot",
                         "FireRateUp",   "FireRateDown", "AddChar", "UpYear",
                         "UpMonth",      "DownYear",     "DownMonth"};
  // Pins both spelling and number. The spellings appear in level and tuning files, so renaming an
  // enumerator's text would make those files unreadable.
  for (std::int32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(Tuning::Name(static_cast<TypeGate>(i)), gates[i]);
    // Starts as value 0, so for the first gate only the returned true shows that the name was
    // recognised.
    TypeGate parsed{};
    EXPECT_TRUE(Tuning::Parse(gates[i], parsed));
    EXPECT_EQ(static_cast<std::int32_t>(parsed), i);
  }
  EXPECT_EQ(Tuning::Name(static_cast<TypeGate>(11)), "?");
  EXPECT_EQ(Tuning::Name(TypeTheme::Theme4), "Theme4");
  EXPECT_EQ(static_cast<std::int32_t>(TypeTheme::Theme4), 3);
  EXPECT_EQ(Tuning::Name(TypeBulletTheme::BulletTheme3), "BulletTheme3");
  // Starts at a value other than the first, so the check below can show that a failed parse leaves
  // its target alone.
  TypeThemeChar skin = TypeThemeChar::Theme2;
  EXPECT_FALSE(Tuning::Parse("theme1", skin));  // exact spelling only
  EXPECT_EQ(skin, TypeThemeChar::Theme2);

  using Kelvana::Layers;
  // A layer is a bit number and a mask is that bit set: 1 << 4 is 16 and 1 << 7 is 128. Water as a
  // layer and Ignore_Raycast as a mask are both 4, yet mean different bits.
  static_assert(Layers::Water == 4 && Layers::WaterMask == 16 && Layers::Road == 7 &&
                Layers::RoadMask == 128 && Layers::Ignore_RaycastMask == 4 && Layers::UIMask == 32);
}

// Each case breaks one place of the shipped file; the error must name exactly that place.
TEST(TuningLoad, BrokenFieldsAreNamed) {
  struct Case {
    const char* pointer;
    // An empty optional removes the field, whereas nullptr puts a JSON null there, as for
    // effectMerge. The two give different messages.
    std::optional<Json> value;  // none: the field is removed
    const char* message;        // what follows "tuning.json: "
  };
  // Several rows sit just past a limit: 3000000000 exceeds a 32-bit integer, 1e300 fits a double
  // but not a float, and 255 is refused because listed colours run from 0 to 1. Row 5 must be
  // above 8 because row 4 of the shipped file has level 8, so these cases depend on that file's
  // contents.
  const Case cases[] = {
      {"/colorConfig/3/level", "8", "colorConfig[3].level: expected an integer"},
      {"/colorConfig/3/level", 8.5, "colorConfig[3].level: expected an integer"},
      {"/goldPerLvDmg", 3000000000LL, "goldPerLvDmg: expected a 32-bit integer"},
      {"/lifeTime", std::nullopt, "lifeTime: missing"},
      {"/lifeTime", 0, "lifeTime: expected a number above 0"},
      {"/range", 1e300, "range: expected a number within float range"},
      {"/playerMovingSpeed", "fast", "playerMovingSpeed: expected a number"},
      {"/typeThemeChar", "Theme3", "typeThemeChar: expected one of Theme1, Theme2"},
      {"/typeThemeChar", 0, "typeThemeChar: expected one of Theme1, Theme2"},
      {"/gateConfigs/2/typeGate", "Lvx3", "gateConfigs[2].typeGate: expected one of Lvx2, LvDiv2"},
      {"/gateConfigs/0/icon", 5, "gateConfigs[0].icon: expected a picture name or null"},
      {"/gateConfigs/1/text", std::nullopt, "gateConfigs[1].text: missing"},
      {"/gateConfigs", Json::object(), "gateConfigs: expected a list"},
      {"/bulletPref", "", "bulletPref: expected a template name"},
      {"/effectMerge", nullptr, "effectMerge: expected a template name"},
      {"/colorConfig/0/color", "#12345", "colorConfig[0].color: expected a colour"},
      {"/colorConfig/0/color", "#12345G", "colorConfig[0].color: expected a colour"},
      {"/colorConfig/0/shadowColor", Json::array({1, 0, 0}),
       "colorConfig[0].shadowColor: expected a colour"},
      {"/colorConfig/1/highlightColor", Json::array({0, 0.5, 255, 1}),
       "colorConfig[1].highlightColor: expected a colour"},
      {"/colorSpSameLV", "red", "colorSpSameLV: expected a colour"},
      {"/colorConfig/0/health", 0, "colorConfig[0].health: expected a number above 0"},
      {"/colorConfig/5/level", 4, "colorConfig[5].level: expected a level above 8"},
      {"/colorConfig", Json::array(), "colorConfig: expected at least one row"},
      {"/colorConfig/2", 7, "colorConfig[2]: expected an object"},
      {"/colorConfig/2/helth", 5, "colorConfig[2].helth: unknown field"},
      {"/fireRat", 3, "fireRat: unknown field"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so breaks do not add up and hide one another.
    Json json = ShippedJson();
    const Json::json_pointer at(c.pointer);
    if (c.value)
      json[at] = *c.value;
    else
      json[at.parent_pointer()].erase(at.back());
    const std::string expected = std::string("tuning.json: ") + c.message;
    try {
      DataConfigSO::FromJson(json, "tuning.json");
      ADD_FAILURE() << c.pointer << ": no error";
    } catch (const TuningError& e) {
      // Finding the text at position 0 means the message starts with it. What follows may vary,
      // such as the rest of a list of allowed names.
      EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
  }
  try {
    DataConfigSO::FromJson(Json::array(), "tuning.json");
    ADD_FAILURE() << "no error for a list";
  } catch (const TuningError& e) {
    EXPECT_STREQ(e.what(), "tuning.json: expected an object");
  }
}

TEST(TuningLoad, ColoursInBothSpellings) {
  Json json = ShippedJson();
  json["colorConfig"][0]["color"] = "#FF800040";
  json["colorConfig"][0]["highlightColor"] = Json::array({0.25, 0.5, 1, 1});
  const auto asset = DataConfigSO::FromJson(json, "tuning.json");
  const auto& row = asset.DataConfig.colorConfig[0];
  // The digits are red, green, blue and alpha in pairs: FF is 1, 80 is 128 / 255, 00 is 0 and 40
  // is 64 / 255. The list form gives the same four parts as fractions.
  EXPECT_EQ(row.color, engine::Vector4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
  EXPECT_EQ(row.highlightColor, engine::Vector4(0.25f, 0.5f, 1.0f, 1.0f));
  EXPECT_EQ(asset.DataConfig.gateConfigs[0].icon, "");  // null: no picture
}

// The shared asset: read once, failures keep nothing, Unload reads again.
class TuningAsset : public ::testing::Test {
 protected:
  // The shipped JSON must be read before the root moves, since the scratch folder starts without a
  // tuning file. Unloading drops an asset that earlier tests may have loaded.
  void SetUp() override {
    _shipped = ShippedJson();
    _oldRoot = engine::Resources::Root();
    _dir = fs::temp_directory_path() / ("kelvana-tuning-" + std::to_string(::getpid()));
    fs::create_directories(_dir);
    engine::Resources::SetRoot(_dir.string());
    DataConfigSO::Unload();
  }
  // Also drops the asset read from the scratch folder, so later tests load the shipped one again.
  void TearDown() override {
    DataConfigSO::Unload();
    engine::Resources::SetRoot(_oldRoot);
    fs::remove_all(_dir);
  }
  // Replaces the file and closes it at the end of the statement, so a following Load reads the
  // complete text.
  void Write(const Json& json) { std::ofstream(_dir / "tuning.json") << json.dump(); }

  Json _shipped;
  std::string _oldRoot;
  fs::path _dir;
};

TEST_F(TuningAsset, ReadOnceAndRetriedAfterAFailure) {
  EXPECT_THROW(DataConfigSO::Load(), std::runtime_error);  // no file

  Json broken = _shipped;
  broken["fireRate"] = "fast";
  Write(broken);
  EXPECT_THROW(DataConfigSO::Load(), TuningError);

  std::ofstream(_dir / "tuning.json") << R"({"fireRate": 1e999})";
  // The JSON library's exceptions do not derive from std::runtime_error, so they need their own
  // handler to be reported as a failure here. Callers should see only the loader's own error.
  try {
    DataConfigSO::Load();
    ADD_FAILURE() << "no error for a number beyond a double";
  } catch (const nlohmann::json::exception& e) {
    ADD_FAILURE() << "the library's own exception: " << e.what();
  } catch (const std::runtime_error& e) {
    // The position can be counted in the text: the brace is column 1, the quoted key takes 2 to
    // 11, then come the colon and a space, and the number starts at 14.
    EXPECT_NE(std::string(e.what()).find("tuning.json: number out of range at line 1, column 14 (at /fireRate)"),
              std::string::npos)
        << e.what();
  }

  Write(_shipped);
  // Three loads have failed by now, and this one must succeed without an Unload, so a failure is
  // not remembered.
  const auto first = DataConfigSO::Load();
  EXPECT_EQ(first->DataConfig.fireRate, _shipped["fireRate"].get<float>());
  // A broken file makes the check stronger: reading it again would throw, not merely return
  // another pointer.
  Write(broken);
  EXPECT_EQ(DataConfigSO::Load(), first);  // shared, not read again

  Json other = _shipped;
  other["fireRate"] = 9.5;
  Write(other);
  DataConfigSO::Unload();
  EXPECT_EQ(DataConfigSO::Load()->DataConfig.fireRate, 9.5f);
  // Unload only lets go of the shared reference. Whoever still holds the old asset keeps its
  // values.
  EXPECT_EQ(first->DataConfig.fireRate, _shipped["fireRate"].get<float>());
}
