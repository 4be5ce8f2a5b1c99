#pragma once
// Level templates: "Levels/<name>" builds the level file of that name from the assets folder
// under the gameplay object, as the gameplay scene asks for it. The built level is a "Level"
// root with its Level component (themes from the file), the track with a road laid along it, the
// pieces, the finish area and the enemies. The file's starting squad joins the running squad of
// the gameplay scene, keeping each member's place in the row.

#include <string>

namespace content {

/// Registers the template of every level of the catalogue that has none yet. A name that has
/// no level file fails when it is built, naming the file.
void RegisterRunLevels();

/// Registers the template "Levels/<name>".
void RegisterRunLevel(const std::string& name);

/// Registers the template `templateName` that builds the level file at `path` (any folder), for
/// tools that play a level from outside the assets. Register before any run uses it.
void RegisterRunLevelFile(const std::string& templateName, const std::string& path);

}  // namespace content
