#pragma once
// A level file ("Levels/<name>.json" in the assets folder): the level's themes, its track, and the
// templates placed on it, by name, with their field values.
//
//   {
//     "typeTheme": "Theme1", "typeBulletTheme": "BulletTheme1",
//     "track": {"points": [[0, 0, 0], [0, 1, 60], [0, 0, 120]]},
//     "bullet": {"template": "Bullet"},
//     "squad": [{"template": "SquadMember", "offset": 0, "level": 2}],
//     "pieces": [{"template": "Base", "distance": 40, "offset": -1.5, "hp": 10,
//                 "typeObtacles": "Normal", "collect2048": {"template": "IdleFighter", "level": 4}}],
//     "goal": {"template": "Goal", "distance": 150},
//     "minorGoal": {"template": "MinorGoal", "distance": 120},
//     "finish": {"template": "FinishArea", "slots": 12},
//     "enemies": [{"template": "Enemy", "position": [0, 0, 6], "level": 8}]
//   }
//
// A placed template has "template" and its placement: "distance" along the track and a lateral
// "offset" to the track's right, or a world "position" (squad members: "offset" only; enemies:
// "position" relative to the finish area). Every other key is a field the template declares;
// a Template-kind field holds another placed template, built beside it. The finish area goes at
// the track's end unless it gives a "distance".
//
// The track may also be written as the engine's track reader accepts it: a bare array of
// points, each [x, y, z], {"x":, "y":, "z":} or {"position": v, "normal": v, "size": n}, and
// "closed" and "space" ("world" only: a level's track is not moved by its object).
//
// Reading never throws on bad data: each problem is kept with its place, a JSON pointer such as
// "/pieces/3/hp". Load() turns the first one into an error for callers that need a good level.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"
#include "engine/spline/SplineComputer.h"

namespace Kelvana {

/// One thing wrong with a level file.
struct LevelProblem {
  std::string file;
  std::string place;  // JSON pointer; empty for the file as a whole
  std::string what;
  /// "file:place: what".
  std::string ToString() const;
};

class LevelFileError : public std::runtime_error {
 public:
  explicit LevelFileError(LevelProblem problem) : std::runtime_error(problem.ToString()), problem_(std::move(problem)) {}
  const LevelProblem& Problem() const { return problem_; }

 private:
  LevelProblem problem_;
};

struct LinkedTemplate;

/// A template named by the file, with where it goes and the fields it is given.
struct PlacedTemplate {
  std::string place;         // JSON pointer of its object in the file
  std::string templateName;
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  std::optional<double> distance;
  double offset = 0;
  std::optional<engine::Vector3> position;
  /// Template-kind fields, in file order.
  std::vector<LinkedTemplate> linked;
};

/// A Template-kind field: its name and the template it holds.
struct LinkedTemplate {
  std::string field;
  PlacedTemplate placed;
};

struct LevelFile {
  std::string file;  // as named in messages
  std::string typeTheme = "Theme1";
  std::string typeBulletTheme = "BulletTheme1";
  /// The control points of the track, in world space.
  std::vector<engine::SplinePoint> trackPoints;
  bool trackClosed = false;
  std::string trackPlace = "/track/points";  // where the points are in the file
  std::optional<PlacedTemplate> bullet;
  std::vector<PlacedTemplate> squad;
  std::vector<PlacedTemplate> pieces;
  std::optional<PlacedTemplate> goal;
  std::optional<PlacedTemplate> minorGoal;
  std::optional<PlacedTemplate> finish;
  std::vector<PlacedTemplate> enemies;
  std::vector<LevelProblem> problems;

  /// Reads `text`; `file` names it in problems. Template names and fields are checked against
  /// the templates registered now.
  static LevelFile Parse(std::string_view text, const std::string& file);
  /// Reads the file at `path` through the bounded reader (a missing, oversized or non-regular
  /// file is a problem of the file).
  static LevelFile Read(const std::string& path);
  /// Read(path), throwing LevelFileError for its first problem.
  static LevelFile Load(const std::string& path);
  /// Load(path), the parse shared by every run of the process while the file's text and the
  /// template registry stay the same (the file is read again each time to make sure).
  static std::shared_ptr<const LevelFile> LoadShared(const std::string& path);
  bool Ok() const { return problems.empty(); }
};

}  // namespace Kelvana
