#include "game/level/DataConfigSO.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/RunState.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Resources.h"
#include "game/level/FileCache.h"

namespace {

using Json = nlohmann::ordered_json;

// A value of the file together with the path that leads to it, so that every complaint names the
// field the designer has to fix.
struct Field {
  const Json& value;
  std::string path;  // "colorConfig[3].level"; empty for the whole file
  const std::string& file;

  [[noreturn]] void Fail(const std::string& what) const {
    throw TuningError(file + ": " + (path.empty() ? "" : path + ": ") + what);
  }
};

// The path of a member or list item below `parent`.
std::string Below(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}
std::string Item(const std::string& parent, size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

// An object being read: hands out its members by name, and at the end refuses any member nobody
// asked for, which is how a misspelt field name shows up.
class Object {
 public:
  explicit Object(const Field& field) : _field(field) {
    if (!field.value.is_object()) field.Fail("expected an object");
  }
  Field operator[](const char* key) {
    _asked.emplace_back(key);
    const auto it = _field.value.find(key);
    const Field member{it == _field.value.end() ? _field.value : *it, Below(_field.path, key),
                       _field.file};
    if (it == _field.value.end()) member.Fail("missing");
    return member;
  }
  void Done() const {
    for (const auto& [key, value] : _field.value.items())
      if (std::find(_asked.begin(), _asked.end(), key) == _asked.end())
        Field{value, Below(_field.path, key), _field.file}.Fail("unknown field");
  }

 private:
  const Field& _field;
  std::vector<std::string> _asked;
};

std::int32_t Int(const Field& f) {
  if (!f.value.is_number_integer()) f.Fail("expected an integer");
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  if (f.value.is_number_unsigned() ? f.value.get<std::uint64_t>() > std::uint64_t{kMax}
                                   : f.value.get<std::int64_t>() < kMin ||
                                         f.value.get<std::int64_t>() > kMax)
    f.Fail("expected a 32-bit integer");
  return static_cast<std::int32_t>(f.value.get<std::int64_t>());
}

float Number(const Field& f) {
  if (!f.value.is_number()) f.Fail("expected a number");
  // Checked as a double: narrowing one beyond float range is undefined.
  const double v = f.value.get<double>();
  if (!(std::abs(v) <= std::numeric_limits<float>::max())) f.Fail("expected a number within float range");
  return static_cast<float>(v);
}

float Positive(const Field& f) {
  const float v = Number(f);
  if (!(v > 0)) f.Fail("expected a number above 0");
  return v;
}

std::string Text(const Field& f) {
  if (!f.value.is_string()) f.Fail("expected a text");
  return f.value.get<std::string>();
}

// Templates and pictures are named, not embedded; they are checked against the registered ones
// where they are used.
std::string Name(const Field& f, bool nullable) {
  if (nullable && f.value.is_null()) return {};
  if (!f.value.is_string() || f.value.get_ref<const std::string&>().empty())
    f.Fail(nullable ? "expected a picture name or null" : "expected a template name");
  return f.value.get<std::string>();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

engine::Vector4 Color(const Field& f) {
  engine::Vector4 c{0, 0, 0, 1};
  if (f.value.is_string()) {
    const auto& s = f.value.get_ref<const std::string&>();
    const bool shaped =
        (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [](char ch) { return HexDigit(ch) >= 0; });
    if (shaped) {
      for (size_t i = 0; 1 + 2 * i < s.size(); ++i) {
        const int byte = HexDigit(s[1 + 2 * i]) * 16 + HexDigit(s[2 + 2 * i]);
        c[static_cast<int>(i)] = static_cast<float>(byte) / 255.0f;
      }
      return c;
    }
  } else if (f.value.is_array() && f.value.size() == 4 &&
             std::all_of(f.value.begin(), f.value.end(), [](const Json& v) {
               return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
             })) {
    for (int i = 0; i < 4; ++i) c[i] = f.value[static_cast<size_t>(i)].get<float>();
    return c;
  }
  f.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] with channels from 0 to 1");
}

template <typename E>
E Enum(const Field& f) {
  E value{};
  if (f.value.is_string() && Tuning::Parse(f.value.get_ref<const std::string&>(), value))
    return value;
  std::string names;
  for (std::int32_t i = 0; Tuning::Name(static_cast<E>(i)) != "?"; ++i)
    names += (i ? ", " : "") + std::string(Tuning::Name(static_cast<E>(i)));
  f.Fail("expected one of " + names);
}

template <typename ReadItem>
auto List(const Field& f, ReadItem read) {
  if (!f.value.is_array()) f.Fail("expected a list");
  std::vector<decltype(read(f))> items;
  for (size_t i = 0; i < f.value.size(); ++i)
    items.push_back(read(Field{f.value[i], Item(f.path, i), f.file}));
  return items;
}

ColorConfigByLevel ReadRow(const Field& f) {
  Object o(f);
  ColorConfigByLevel row;
  row.level = Int(o["level"]);
  row.color = Color(o["color"]);
  row.highlightColor = Color(o["highlightColor"]);
  row.shadowColor = Color(o["shadowColor"]);
  row.id = Int(o["id"]);
  row.health = Positive(o["health"]);  // the health bar divides by it
  row.fireRatePerLv = Number(o["fireRatePerLv"]);
  row.idTheme3 = Int(o["idTheme3"]);
  o.Done();
  return row;
}

GateConfig ReadGate(const Field& f) {
  Object o(f);
  GateConfig gate;
  gate.typeGate = Enum<TypeGate>(o["typeGate"]);
  gate.icon = Name(o["icon"], true);
  gate.text = Text(o["text"]);
  o.Done();
  return gate;
}

// The run's tuning asset, read on first use.
struct RunShare {
  std::shared_ptr<const DataConfigSO> asset;
};
std::shared_ptr<const DataConfigSO>& Shared() { return engine::RunLocal<RunShare>().asset; }

}  // namespace

namespace {

DataConfigSO ReadAsset(const nlohmann::ordered_json& json, const std::string& file) {
  const Field root{json, "", file};
  Object o(root);
  DataConfigSO asset;
  ::DataConfig& d = asset.DataConfig;
  d.typeThemeChar = Enum<TypeThemeChar>(o["typeThemeChar"]);
  d.playerMovingSpeed = Number(o["playerMovingSpeed"]);
  d.bulletPref = Name(o["bulletPref"], false);
  d.playerModelHorizontalSpeed = Number(o["playerModelHorizontalSpeed"]);
  {
    const Field rows = o["colorConfig"];
    d.colorConfig = List(rows, ReadRow);
    // Merging stops at the last row and a row's position sets the model size, so the rules
    // need the rows in ascending order of level, one per level.
    if (d.colorConfig.empty()) rows.Fail("expected at least one row");
    for (size_t i = 1; i < d.colorConfig.size(); ++i)
      if (d.colorConfig[i].level <= d.colorConfig[i - 1].level)
        Field{rows.value[i]["level"], Below(Item(rows.path, i), "level"), file}.Fail(
            "expected a level above " + std::to_string(d.colorConfig[i - 1].level) +
            " (rows go in ascending order of level)");
  }
  d.effectMerge = Name(o["effectMerge"], false);
  d.range = Number(o["range"]);
  d.lifeTime = Positive(o["lifeTime"]);  // projectile speed is range / lifeTime
  d.fireRate = Number(o["fireRate"]);
  d.baseCoeffDmg = Int(o["baseCoeffDmg"]);
  d.scaleBulletCoeff = Number(o["scaleBulletCoeff"]);
  d.timeAnimTween = Number(o["timeAnimTween"]);
  d.effectBreak = Name(o["effectBreak"], false);
  d.gateConfigs = List(o["gateConfigs"], ReadGate);
  d.maxX = Number(o["maxX"]);
  d.moveSpeed = Number(o["moveSpeed"]);
  d.firerateUpPerLevel = Number(o["firerateUpPerLevel"]);
  d.dmgUpPerLevel = Int(o["dmgUpPerLevel"]);
  d.goldPerLvFirerate = Int(o["goldPerLvFirerate"]);
  d.goldPerLvDmg = Int(o["goldPerLvDmg"]);
  d.colorSpSameLV = Color(o["colorSpSameLV"]);
  o.Done();
  return asset;
}

}  // namespace

DataConfigSO DataConfigSO::FromJson(const nlohmann::ordered_json& json, const std::string& file) {
  try {
    return ReadAsset(json, file);
  } catch (const nlohmann::json::exception& e) {
    // Every value is checked before it is taken, so this is a safety net, not a path.
    throw TuningError(file + ": " + engine::DescribeJsonException(e));
  }
}

std::shared_ptr<const DataConfigSO> DataConfigSO::Load() {
  auto& asset = Shared();
  if (asset) return asset;
  const std::string file = engine::Resources::Resolve("tuning");
  if (file.empty()) {
    asset = std::make_shared<const DataConfigSO>(FromJson(engine::Resources::LoadJson("tuning"), "tuning.json"));
    return asset;
  }
  std::string error;
  const auto text = engine::ReadWholeFile(file, &error);
  if (!text) throw std::runtime_error("cannot read resource '" + file + "': " + error);
  // Every run of the process reads the same file: parsed once while its text stays the same.
  static Kelvana::FileCache<DataConfigSO> parsed;
  asset = parsed.Get(file, *text, 0, [&] { return FromJson(engine::ParseOrderedJson(*text, file), "tuning.json"); });
  return asset;
}

void DataConfigSO::Unload() { Shared().reset(); }
