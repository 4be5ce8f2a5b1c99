/*
 * Adds `levels`, which prints the catalogue, and its nested `check`, which loads level files and
 * reports their problems. Option values sit in shared pointers because CLI11 keeps references to
 * them and fills them during the parse, after this function has returned; the callbacks' copies
 * keep them alive.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "content/Content.h"
#include "game/level/LevelsCheck.h"
#include "game/level/LevelsCommand.h"

namespace app {

void AddLevelsCommand(CLI::App& cli, int& exitCode) {
  auto csv = std::make_shared<std::string>();
  auto* cmd = cli.add_subcommand("levels", "Print the level catalogue, one template name a line");
  cmd->add_option("--csv", *csv, "Read this catalogue file instead of the shipped one");
  auto files = std::make_shared<std::vector<std::string>>();
  auto* check = cmd->add_subcommand("check", "Load every shipped level (or the files named) and print each problem as file:place: what");
  check->add_option("FILE", *files, "Level files to check instead of the shipped levels");
  auto coverage = std::make_shared<bool>(false);
  check->add_flag("--coverage", *coverage, "Also list the pieces and gate kinds each level uses, and those no level uses");
  check->callback([files, coverage, &exitCode] {
    content::RegisterAll();
    exitCode = Kelvana::RunLevelsCheck(*files, std::cout, std::cerr, *coverage);
  });
  cmd->callback([csv, check, &exitCode] {
    // CLI11 also runs this parent callback when `check` was given; without the return the
    // catalogue would be printed too and `exitCode` overwritten.
    if (check->parsed()) return;
    exitCode = RunLevelsCommand(csv->empty() ? std::nullopt : std::optional<std::string>(*csv), std::cout, std::cerr);
  });
}

}  // namespace app
