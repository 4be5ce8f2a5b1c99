#pragma once
// Each sub-command lives in its own file and adds itself to the command line here. A command's
// callback stores its exit code: 0 success, 1 a failure it explained in one line, 2 bad usage.

#include <CLI/CLI.hpp>

namespace app {

void AddPlayCommand(CLI::App& cli, int& exitCode);
void AddShotCommand(CLI::App& cli, int& exitCode);
void AddSaveCommand(CLI::App& cli, int& exitCode);
void AddLevelsCommand(CLI::App& cli, int& exitCode);
void AddUiCommand(CLI::App& cli, int& exitCode);
void AddSimCommand(CLI::App& cli, int& exitCode);

/// Runs the game in a window with default options (no sub-command given).
int RunDefault();

}  // namespace app
