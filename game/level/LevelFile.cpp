/*
 * Turns a level's JSON text into a LevelFile, checking each value against the fixed keys and the
 * registered template schemas. Problems are collected with their JSON pointer instead of stopping
 * at the first, so one pass can report many mistakes. The root reader goes section by section;
 * placed templates share one recursive routine that also reads the templates nested in their
 * fields. Templates must be registered before a level is read, or their names count as unknown.
 * The entry points differ in how they report: some return the problems, others throw the first
 * one.
 */
#include "game/level/LevelFile.h"

#include <cmath>
#include <set>

#include "engine/core/Templates.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"
#include "game/level/FileCache.h"

namespace Kelvana {

std::string LevelProblem::ToString() const { return file + ":" + place + ": " + what; }

namespace {

using Json = nlohmann::ordered_json;
using engine::TemplateField;
using engine::TemplateFieldKind;

// A JSON pointer token: "~" and "/" in keys are escaped as the pointer syntax asks.
std::string Token(const std::string& key) {
  std::string out;
  for (char c : key) {
    // Each source character is escaped once, so the "~" of a produced "~1" is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Reads one file's value into a LevelFile, keeping every problem with its place.
class Reader {
 public:
  explicit Reader(LevelFile& level) : level_(level) {}

  // Returns void, so a void method can report and leave in one statement with `return
  // Problem(...)`.
  void Problem(const std::string& place, std::string what) { level_.problems.push_back({level_.file, place, std::move(what)}); }

  void Root(const Json& root) {
    if (!root.is_object()) return Problem("", "a level file holds one JSON object");
    // A key read below must also be listed here, or levels that use it are reported as having an
    // unknown key.
    static const std::set<std::string> kKeys{"typeTheme", "typeBulletTheme", "track", "bullet", "squad", "pieces",
                                             "goal",      "minorGoal",       "finish", "enemies"};
    for (const auto& [key, value] : root.items())
      if (!kKeys.count(key)) Problem("/" + Token(key), "unknown key '" + key + "'");
    Choice(root, "typeTheme", {"Theme1", "Theme2", "Theme3", "Theme4"}, level_.typeTheme);
    Choice(root, "typeBulletTheme", {"BulletTheme1", "BulletTheme2", "BulletTheme3"}, level_.typeBulletTheme);
    Track(root);
    // The placement passed with each section decides which of "distance", "offset" and "position"
    // its entries may carry. Bullet, pieces, goals and enemies may be absent without a problem.
    level_.bullet = Single(root, "bullet", Placement::None);
    List(root, "squad", Placement::Offset, level_.squad);
    List(root, "pieces", Placement::Track, level_.pieces);
    level_.goal = Single(root, "goal", Placement::Track);
    level_.minorGoal = Single(root, "minorGoal", Placement::Track);
    level_.finish = Single(root, "finish", Placement::OptionalDistance);
    List(root, "enemies", Placement::Position, level_.enemies);
    if (!root.contains("squad")) Problem("", "no \"squad\": a level needs at least one squad member");
    if (!root.contains("finish")) Problem("", "no \"finish\" area");
  }

 private:
  // None refuses all three placement keys, Offset takes "offset", and Position requires
  // "position". Track takes all three and needs a distance or a position. OptionalDistance takes
  // "distance" but does not ask for it.
  enum class Placement { None, Offset, Track, OptionalDistance, Position };

  // On failure `out` keeps the value it had, so the recorded problem is the only sign that the
  // choice was not read.
  void Choice(const Json& root, const char* key, const std::vector<std::string>& choices, std::string& out) {
    const auto it = root.find(key);
    if (it == root.end()) return Problem("", std::string("no \"") + key + "\"");
    if (!it->is_string()) return Problem(std::string("/") + key, "must be a text");
    const auto value = it->get<std::string>();
    for (const auto& c : choices)
      if (c == value) {
        out = value;
        return;
      }
    Problem(std::string("/") + key, "'" + value + "' is not one of " + Join(choices));
  }

  static std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
  }

  // The kind is tested first because reading a double from a text or an object would throw.
  static bool Finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

  std::optional<engine::Vector3> Vector(const Json& v, const std::string& place) {
    if (!v.is_array() || v.size() != 3 || !Finite(v[0]) || !Finite(v[1]) || !Finite(v[2])) {
      Problem(place, "must be an array of three finite numbers");
      return std::nullopt;
    }
    const auto f = [](const Json& n) { return static_cast<float>(n.get<double>()); };
    const engine::Vector3 out{f(v[0]), f(v[1]), f(v[2])};
    // Checked again after narrowing: 1e300 is a finite double but does not fit a float.
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) {
      Problem(place, "is too large");
      return std::nullopt;
    }
    return out;
  }

  void Track(const Json& root) {
    const auto it = root.find("track");
    if (it == root.end()) return Problem("", "no \"track\"");
    // A track is either the array of points itself or an object holding it under "points".
    // `points` and `at` follow whichever form was found, so the code below serves both.
    const Json* points = &*it;
    std::string at = "/track";
    if (it->is_object()) {
      for (const auto& [key, value] : it->items()) {
        const std::string here = "/track/" + Token(key);
        if (key == "points") continue;
        if (key == "closed") {
          if (value.is_boolean()) level_.trackClosed = value.get<bool>();
          else Problem(here, "must be true or false");
        } else if (key == "space") {
          if (!value.is_string() || value.get<std::string>() != "world") Problem(here, "a level's track is in \"world\" space");
        } else {
          Problem(here, "unknown key '" + key + "'");
        }
      }
      const auto p = it->find("points");
      if (p == it->end()) return Problem("/track", "needs \"points\", an array of [x, y, z]");
      points = &*p;
      at = "/track/points";
    }
    // Kept so that later checks can name a point by its index, as in "/track/points/2" or
    // "/track/2".
    level_.trackPlace = at;
    if (!points->is_array()) return Problem(at, "must be an array of points [x, y, z]");
    if (points->size() < 2) return Problem(at, "a track needs at least two points");
    // A bad point is skipped, so indexes in `trackPoints` match those in the file only when no
    // point had a problem.
    for (size_t i = 0; i < points->size(); ++i)
      if (auto p = Point((*points)[i], at + "/" + std::to_string(i))) level_.trackPoints.push_back(*p);
  }

  // A vector as [x, y, z] or {"x":, "y":, "z":}.
  std::optional<engine::Vector3> AnyVector(const Json& v, const std::string& place) {
    if (!v.is_object()) return Vector(v, place);
    for (const auto& [key, value] : v.items())
      if (key != "x" && key != "y" && key != "z") Problem(place + "/" + Token(key), "unknown key '" + key + "'");
    // A missing component becomes null, which Vector refuses: {"x": 1, "z": 2} turns into [1,
    // null, 2] and is reported at the place of the whole vector.
    const auto part = [&v](const char* k) { return v.contains(k) ? v[k] : Json(); };
    return Vector(Json::array({part("x"), part("y"), part("z")}), place);
  }

  std::optional<engine::SplinePoint> Point(const Json& v, const std::string& place) {
    engine::SplinePoint out;
    // Without "position" the value is taken as a bare vector, so {"x": 0, "y": 0, "z": 5} is a
    // point with the default normal and size.
    if (!v.is_object() || !v.contains("position")) {
      const auto p = AnyVector(v, place);
      if (!p) return std::nullopt;
      out.position = *p;
      return out;
    }
    // Reading goes on after a bad key so that the others are checked too; the point is dropped at
    // the end.
    bool ok = true;
    for (const auto& [key, value] : v.items()) {
      const std::string here = place + "/" + Token(key);
      if (key == "position" || key == "normal") {
        const auto p = AnyVector(value, here);
        if (!p) ok = false;
        else (key == "position" ? out.position : out.normal) = *p;
      } else if (key == "size") {
        if (Finite(value) && std::isfinite(value.get<float>())) out.size = value.get<float>();
        else ok = false, Problem(here, "must be a finite number");
      } else {
        ok = false;
        Problem(here, "unknown key '" + key + "'");
      }
    }
    if (!ok) return std::nullopt;
    return out;
  }

  std::optional<PlacedTemplate> Single(const Json& root, const char* key, Placement placement) {
    const auto it = root.find(key);
    // An absent key and an unusable entry both give nullopt; only the second leaves a problem.
    if (it == root.end()) return std::nullopt;
    return Placed(*it, std::string("/") + key, placement);
  }

  void List(const Json& root, const char* key, Placement placement, std::vector<PlacedTemplate>& out) {
    const auto it = root.find(key);
    if (it == root.end()) return;
    const std::string place = std::string("/") + key;
    if (!it->is_array()) return Problem(place, "must be an array");
    for (size_t i = 0; i < it->size(); ++i)
      if (auto p = Placed((*it)[i], place + "/" + std::to_string(i), placement)) out.push_back(std::move(*p));
  }

  // Gives nullopt only when no known template is named, since there is then no schema to check the
  // fields against. Otherwise the entry is returned even if some of its fields were wrong, so
  // callers must look at the problems before building from it.
  std::optional<PlacedTemplate> Placed(const Json& v, const std::string& place, Placement placement, int depth = 0) {
    if (!v.is_object()) {
      Problem(place, "must be an object naming a \"template\"");
      return std::nullopt;
    }
    const auto name = v.find("template");
    if (name == v.end() || !name->is_string()) {
      Problem(place, "needs \"template\", a template name");
      return std::nullopt;
    }
    PlacedTemplate out;
    out.place = place;
    out.templateName = name->get<std::string>();
    if (!engine::Templates::Has(out.templateName)) {
      Problem(place + "/template", "unknown template '" + out.templateName + "'");
      return std::nullopt;
    }
    const engine::TemplateSchema* schema = engine::Templates::Schema(out.templateName);
    for (const auto& [key, value] : v.items()) {
      const std::string at = place + "/" + Token(key);
      if (key == "template") continue;
      if (key == "distance" || key == "offset" || key == "position") {
        Place(out, key, value, at, placement);
        continue;
      }
      // A template without a schema accepts no fields, so each key other than the template name
      // and placement is reported.
      const TemplateField* field = schema ? schema->Find(key) : nullptr;
      if (!field) {
        Problem(at, "template '" + out.templateName + "' has no field '" + key + "'");
        continue;
      }
      if (field->kind == TemplateFieldKind::Template) {
        // Nested templates stand where their owner stands; the owner's link places them.
        if (depth >= 4) {
          Problem(at, "templates nested too deep");
        } else if (auto inner = Placed(value, at, Placement::None, depth + 1)) {
          // The inner place extends the owner's, as in "/pieces/3/" plus the field name, so
          // searching a section's built items by prefix also finds linked ones.
          out.linked.push_back({key, std::move(*inner)});
        }
        continue;
      }
      // Only values that passed their check reach the template's builder.
      if (FieldValue(*field, value, at)) out.fields[key] = value;
    }
    if (schema)
      for (const auto& f : schema->fields)
        if (f.required && !v.contains(f.name)) Problem(place, "template '" + out.templateName + "' needs field '" + f.name + "'");
    // A placement given but wrong has its own problem already.
    if (placement == Placement::Track && !v.contains("distance") && !v.contains("position"))
      Problem(place, "needs \"distance\" along the track or a \"position\"");
    if (placement == Placement::Position && !v.contains("position")) Problem(place, "needs \"position\"");
    return out;
  }

  void Place(PlacedTemplate& out, const std::string& key, const Json& value, const std::string& at, Placement placement) {
    // A squad member may have "offset" but not "distance", and an enemy takes neither.
    const bool allowed = (key == "offset" && (placement == Placement::Offset || placement == Placement::Track)) ||
                         (key == "distance" && (placement == Placement::Track || placement == Placement::OptionalDistance)) ||
                         (key == "position" && (placement == Placement::Track || placement == Placement::Position));
    if (!allowed) return Problem(at, "'" + key + "' does not apply here");
    if (key == "position") {
      out.position = Vector(value, at);
      return;
    }
    if (!Finite(value)) return Problem(at, "must be a finite number");
    const double d = value.get<double>();
    if (key == "distance") {
      // The builder limits a distance at the track's far end only, so negative ones have to stop
      // here.
      if (d < 0) return Problem(at, "must not be negative");
      out.distance = d;
    } else {
      out.offset = d;
    }
  }

  // Reports at most one problem and returns whether the value may be kept. The comma expressions
  // record the problem first and then yield false.
  bool FieldValue(const TemplateField& f, const Json& v, const std::string& at) {
    switch (f.kind) {
      case TemplateFieldKind::Bool:
        if (!v.is_boolean()) return Problem(at, "must be true or false"), false;
        return true;
      case TemplateFieldKind::Text: {
        if (!v.is_string()) return Problem(at, "must be a text"), false;
        if (f.choices.empty()) return true;
        const auto s = v.get<std::string>();
        for (const auto& c : f.choices)
          if (c == s) return true;
        return Problem(at, "'" + s + "' is not one of " + Join(f.choices)), false;
      }
      case TemplateFieldKind::Vector3:
        return Vector(v, at).has_value();
      case TemplateFieldKind::Integer:
      case TemplateFieldKind::Number: {
        if (!Finite(v)) return Problem(at, "must be a finite number"), false;
        const double d = v.get<double>();
        // The JSON library stores 3.0 as a floating-point number, so a whole-number field accepts
        // 3 but refuses 3.0.
        if (f.kind == TemplateFieldKind::Integer && (!v.is_number_integer() || std::trunc(d) != d))
          return Problem(at, "must be a whole number"), false;
        // Both bounds are inclusive.
        if (d < f.min || d > f.max) return Problem(at, Range(f, d)), false;
        return true;
      }
      // Placed handles nested templates before it calls this.
      case TemplateFieldKind::Template:
        break;
    }
    return false;
  }

  static std::string Number(double d) {
    // Prints 5 instead of 5.000000; the limit keeps the cast within the range of long long. 2.5
    // comes out as 2.500000.
    if (std::trunc(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }
  static std::string Range(const TemplateField& f, double d) {
    std::string what = Number(d) + " is out of range";
    // An infinite bound means that side is open and is not mentioned. With bounds 0 and 10, a
    // value of 12 reads "12 is out of range (0 to 10)".
    if (std::isfinite(f.min) && std::isfinite(f.max)) return what + " (" + Number(f.min) + " to " + Number(f.max) + ")";
    if (std::isfinite(f.min)) return what + " (at least " + Number(f.min) + ")";
    return what + " (at most " + Number(f.max) + ")";
  }

  LevelFile& level_;
};

}  // namespace

LevelFile LevelFile::Parse(std::string_view text, const std::string& file) {
  LevelFile level;
  level.file = file;
  Reader reader(level);
  try {
    // The reader writes straight into `level`, so what was read before an exception stays in it
    // next to the problem.
    reader.Root(engine::ParseOrderedJson(text, file));
  } catch (const engine::JsonError& e) {
    reader.Problem("", e.Detail());
  } catch (const nlohmann::json::exception& e) {
    // The reader checks every kind before it reads a value; this is the last guard.
    reader.Problem("", engine::DescribeJsonException(e));
  }
  return level;
}

LevelFile LevelFile::Read(const std::string& path) {
  std::string error;
  const auto text = engine::ReadWholeFile(path, &error);
  if (!text) {
    LevelFile level;
    level.file = path;
    level.problems.push_back({path, "", "cannot read the file: " + (error.empty() ? std::string("unknown error") : error)});
    return level;
  }
  return Parse(*text, path);
}

LevelFile LevelFile::Load(const std::string& path) {
  LevelFile level = Read(path);
  if (!level.problems.empty()) throw LevelFileError(level.problems.front());
  return level;
}

std::shared_ptr<const LevelFile> LevelFile::LoadShared(const std::string& path) {
  std::string error;
  const auto text = engine::ReadWholeFile(path, &error);
  // Load reads the file again and normally throws. If that second read succeeds, its result is
  // returned without going through the cache.
  if (!text) return std::make_shared<const LevelFile>(Load(path));  // reports what is wrong with it
  static FileCache<LevelFile> parsed;
  // The text and the template version are passed with the path because the result depends on them:
  // the same text can gain or lose problems when the registered templates change.
  auto level = parsed.Get(path, *text, engine::Templates::Version(), [&] { return Parse(*text, path); });
  // Tested after the lookup, so a level with problems throws whether it was parsed now or came
  // from the cache.
  if (!level->problems.empty()) throw LevelFileError(level->problems.front());
  return level;
}

}  // namespace Kelvana
