#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/Commands.h"
#include "game/level/LevelsCommand.h"

namespace app {

void AddLevelsCommand(CLI::App& cli, int& exitCode) {
  auto csv = std::make_shared<std::string>();
  auto* cmd = cli.add_subcommand("levels", "Print the level catalogue, one template name a line");
  cmd->add_option("--csv", *csv, "Read this catalogue file instead of the shipped one");
  cmd->callback([csv, &exitCode] {
    exitCode = RunLevelsCommand(csv->empty() ? std::nullopt : std::optional<std::string>(*csv), std::cout, std::cerr);
  });
}

}  // namespace app
