#pragma once
// The tuning record every rule reads (speeds, fire rate, bullet reach, prices, the per-level look
// of the fighters), the theme and gate enumerations a level carries, and the layer constants.
// The records are plain data; the shared lookups on them live in namespace Tuning below.
// The record is read through Gameplay::dataConfig() whenever a value is needed, never copied, and
// nothing writes to it while the game runs. The stored asset that holds it is DataConfigSO.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

/// The level's theme, copied into the gameplay component when the level is built.
enum class TypeTheme : std::int32_t { Theme1 = 0, Theme2 = 1, Theme3 = 2, Theme4 = 3 };

/// The level's projectile look.
enum class TypeBulletTheme : std::int32_t { BulletTheme1 = 0, BulletTheme2 = 1, BulletTheme3 = 2 };

/// Which of the two character skin sets every fighter shows.
enum class TypeThemeChar : std::int32_t { Theme1 = 0, Theme2 = 1 };

/// What a gate does to the squad that runs through it.
enum class TypeGate : std::int32_t {
  Lvx2 = 0,
  LvDiv2 = 1,
  MultiShot = 2,
  SpreadShot = 3,
  FireRateUp = 4,
  FireRateDown = 5,
  AddChar = 6,
  UpYear = 7,
  UpMonth = 8,
  DownYear = 9,
  DownMonth = 10,
};

/// One row of the per-level table: the look and stats of a fighter of `level`.
struct ColorConfigByLevel {
  std::int32_t level = 0;            // the lookup key
  engine::Vector4 color{1, 1, 1, 1};  // RGBA 0..1: body, its projectiles and the merge effect
  engine::Vector4 highlightColor{1, 1, 1, 1};  // the material's "_HColor"
  engine::Vector4 shadowColor{0, 0, 0, 1};     // the material's "_SColor"
  std::int32_t id = 0;               // read by nothing
  float health = 0;                  // starting hit points of a fighter of this level
  float fireRatePerLv = 0;           // added to a board shooter's fire rate
  std::int32_t idTheme3 = 0;         // read by nothing
};

/// One row of the gate table: what a gate of `typeGate` shows.
struct GateConfig {
  TypeGate typeGate = TypeGate::Lvx2;  // the lookup key
  std::string icon;                   // picture on the gate; empty hides it
  std::string text;                   // label on the gate, start of its floating text
};

/// Everything that shapes a run. Fields in the order the tuning file lists them.
struct DataConfig {
  TypeThemeChar typeThemeChar = TypeThemeChar::Theme1;
  float playerMovingSpeed = 0;           // runner speed along the track, units per second
  std::string bulletPref;                // projectile template (read by nothing)
  float playerModelHorizontalSpeed = 0;  // steering gain: units per pixel of drag per second
  std::vector<ColorConfigByLevel> colorConfig;  // ascending by level; the last row caps merging
  std::string effectMerge;               // template spawned when a fighter changes level
  float range = 0;                       // units a projectile covers in its lifetime
  float lifeTime = 0;                    // seconds a projectile lives
  float fireRate = 0;                    // squad shots per second before upgrades and gates
  std::int32_t baseCoeffDmg = 0;         // squad damage multiplier before upgrades
  float scaleBulletCoeff = 0;            // projectile scale added per fighter level
  float timeAnimTween = 0;               // seconds of the squad's slide, merge and collect moves
  std::string effectBreak;               // template spawned when a base breaks
  std::vector<GateConfig> gateConfigs;   // one row per gate kind placed in a level
  float maxX = 0;                        // lateral bound of sliding gates
  float moveSpeed = 0;                   // upper bound of a sliding gate's random speed
  float firerateUpPerLevel = 0;          // shots per second per fire-rate upgrade level above 1
  std::int32_t dmgUpPerLevel = 0;        // damage multiplier per damage upgrade level above 1
  std::int32_t goldPerLvFirerate = 0;    // coins: next fire-rate upgrade = its level × this
  std::int32_t goldPerLvDmg = 0;         // coins: next damage upgrade = its level × this
  engine::Vector4 colorSpSameLV{1, 1, 1, 1};  // read by nothing
};

namespace Kelvana {

/// Layer indices and their bit masks.
class Layers {
 public:
  Layers() = delete;
  static constexpr std::int32_t Default = 0;
  static constexpr std::int32_t TransparentFX = 1;
  static constexpr std::int32_t Ignore_Raycast = 2;
  static constexpr std::int32_t Water = 4;
  static constexpr std::int32_t UI = 5;
  static constexpr std::int32_t Break = 6;
  static constexpr std::int32_t Road = 7;
  static constexpr std::int32_t DefaultMask = 1 << Default;
  static constexpr std::int32_t TransparentFXMask = 1 << TransparentFX;
  static constexpr std::int32_t Ignore_RaycastMask = 1 << Ignore_Raycast;
  static constexpr std::int32_t WaterMask = 1 << Water;
  static constexpr std::int32_t UIMask = 1 << UI;
  static constexpr std::int32_t BreakMask = 1 << Break;
  static constexpr std::int32_t RoadMask = 1 << Road;
};

}  // namespace Kelvana

/// The lookups several rules make on the tuning record, written once so they agree.
namespace Tuning {

/// The first row whose level equals `level`, or null when the table has none.
const ColorConfigByLevel* FindRow(const DataConfig& config, std::int32_t level);
/// Position from 0 of that row in the table, or -1 when there is none.
std::int32_t RowIndex(const DataConfig& config, std::int32_t level);
/// The highest level a squad member merges to: the level of the last row (not the largest one).
/// Throws std::out_of_range when the table is empty.
std::int32_t MaxLevel(const DataConfig& config);
/// Model scale of squad members and board shooters whose row is at `rowIndex`: 1 + 0.1 × index.
float ModelScale(std::int32_t rowIndex);
/// Model scale of board melee units: 0.1 × index, without the 1 of the shooters.
float MeleeModelScale(std::int32_t rowIndex);
/// Projectile scale of a fighter of `level`: 1 + scaleBulletCoeff × level clamped to 0..1.5.
float BulletScale(const DataConfig& config, std::int32_t level);
/// Projectile speed, so that a projectile covers `range` in its `lifeTime`.
float BulletSpeed(const DataConfig& config);
/// Squad fire rate at a fire-rate upgrade level (the profile's, from 1).
float SquadFireRate(const DataConfig& config, std::int32_t levelFireRate);
/// Squad damage multiplier at a damage upgrade level (the profile's, from 1).
std::int32_t SquadCoeffDmg(const DataConfig& config, std::int32_t levelDmg);
/// The first gate row of `type`, or null.
const GateConfig* FindGate(const DataConfig& config, TypeGate type);
/// The first gate row of `type`; a kind without a row is a data error: throws std::out_of_range
/// naming the kind.
const GateConfig& GateRow(const DataConfig& config, TypeGate type);

/// Names as written in the tuning and level files ("Theme4", "FireRateUp"); "?" for a value
/// outside the enumeration.
std::string_view Name(TypeTheme value);
std::string_view Name(TypeBulletTheme value);
std::string_view Name(TypeThemeChar value);
std::string_view Name(TypeGate value);
/// The value named `name` (exact spelling); false, leaving `out` alone, for any other text.
bool Parse(std::string_view name, TypeTheme& out);
bool Parse(std::string_view name, TypeBulletTheme& out);
bool Parse(std::string_view name, TypeThemeChar& out);
bool Parse(std::string_view name, TypeGate& out);

}  // namespace Tuning
