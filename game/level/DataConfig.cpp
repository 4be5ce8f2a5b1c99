/*
 * Answers lookups and small formulas on the tuning record and converts its enumerations to and
 * from text. Row lookups scan from the front, so the first of several matching rows wins, and they
 * return pointers into the caller's config that hold only while its tables stay unchanged. Missing
 * data is reported as null, -1 or an exception, depending on the function.
 */
#include "game/level/DataConfig.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Tuning {
namespace {

constexpr std::array<std::string_view, 4> kThemeNames{"Theme1", "Theme2", "Theme3", "Theme4"};
constexpr std::array<std::string_view, 3> kBulletThemeNames{"BulletTheme1", "BulletTheme2",
                                                             "BulletTheme3"};
constexpr std::array<std::string_view, 2> kThemeCharNames{"Theme1", "Theme2"};
// The order must match the enumeration, since both Name and Parse work by position; swapping two
// entries would change what existing files mean.
constexpr std::array<std::string_view, 11> kGateNames{
    "Lvx2",    "LvDiv2",  "MultiShot", "SpreadShot", "FireRateUp", "FireRateDown",
    "AddChar", "UpYear", "UpMonth",   "DownYear",   "DownMonth"};

// Every enumeration here runs 0, 1, 2, ... so a value is its name's position.
template <typename E, size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, E value) {
  // A value cast from bad data can be negative or too large, so both ends are checked before
  // indexing.
  const auto i = static_cast<std::int32_t>(value);
  return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)] : "?";
}

template <typename E, size_t N>
bool ParseIn(const std::array<std::string_view, N>& names, std::string_view name, E& out) {
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return false;
  out = static_cast<E>(it - names.begin());
  return true;
}

}  // namespace

const ColorConfigByLevel* FindRow(const DataConfig& config, std::int32_t level) {
  for (const auto& row : config.colorConfig)
    if (row.level == level) return &row;
  return nullptr;
}

std::int32_t RowIndex(const DataConfig& config, std::int32_t level) {
  const ColorConfigByLevel* row = FindRow(config, level);
  // Subtracting the start of the table turns the row's address into its position: the third row
  // gives 2.
  return row ? static_cast<std::int32_t>(row - config.colorConfig.data()) : -1;
}

std::int32_t MaxLevel(const DataConfig& config) {
  // Calling back() on an empty vector is undefined, hence the check first.
  if (config.colorConfig.empty()) throw std::out_of_range("colorConfig has no rows");
  return config.colorConfig.back().level;
}

float ModelScale(std::int32_t rowIndex) { return 1.0f + 0.1f * static_cast<float>(rowIndex); }

// Row 5 gives 0.5 and row 0 gives a scale of zero.
float MeleeModelScale(std::int32_t rowIndex) { return 0.1f * static_cast<float>(rowIndex); }

float BulletScale(const DataConfig& config, std::int32_t level) {
  // With a coefficient of 0.1, level 8 gives 1.8, while level 20 reaches 2.0, is cut to 1.5 and
  // gives 2.5.
  const float s = config.scaleBulletCoeff * static_cast<float>(level);
  return 1.0f + std::clamp(s, 0.0f, 1.5f);
}

// A range of 30 over 1.5 seconds gives 20 units per second; lifeTime must not be zero.
float BulletSpeed(const DataConfig& config) { return config.range / config.lifeTime; }

float SquadFireRate(const DataConfig& config, std::int32_t levelFireRate) {
  // Level 1 adds nothing. With a base of 5 and 0.5 per level, level 3 gives 6.
  return config.fireRate + config.firerateUpPerLevel * static_cast<float>(levelFireRate - 1);
}

std::int32_t SquadCoeffDmg(const DataConfig& config, std::int32_t levelDmg) {
  return config.baseCoeffDmg + config.dmgUpPerLevel * (levelDmg - 1);
}

const GateConfig* FindGate(const DataConfig& config, TypeGate type) {
  for (const auto& row : config.gateConfigs)
    if (row.typeGate == type) return &row;
  return nullptr;
}

const GateConfig& GateRow(const DataConfig& config, TypeGate type) {
  if (const GateConfig* row = FindGate(config, type)) return *row;
  // The number is included because a kind outside the enumeration has only "?" as its name.
  throw std::out_of_range("gateConfigs has no row for gate kind " + std::string(Name(type)) +
                          " (" + std::to_string(static_cast<std::int32_t>(type)) + ")");
}

std::string_view Name(TypeTheme value) { return NameIn(kThemeNames, value); }
std::string_view Name(TypeBulletTheme value) { return NameIn(kBulletThemeNames, value); }
std::string_view Name(TypeThemeChar value) { return NameIn(kThemeCharNames, value); }
std::string_view Name(TypeGate value) { return NameIn(kGateNames, value); }

bool Parse(std::string_view name, TypeTheme& out) { return ParseIn(kThemeNames, name, out); }
bool Parse(std::string_view name, TypeBulletTheme& out) {
  return ParseIn(kBulletThemeNames, name, out);
}
bool Parse(std::string_view name, TypeThemeChar& out) {
  return ParseIn(kThemeCharNames, name, out);
}
bool Parse(std::string_view name, TypeGate& out) { return ParseIn(kGateNames, name, out); }

}  // namespace Tuning
