// The kelvana command line: the game and its tools.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "app/Commands.h"

// Gives each command group the same parser and exitCode, then parses; a callback such as that of
// ui dump runs inside parse and leaves its result there. Without a sub-command, RunDefault
// supplies the exit code.
int main(int argc, char** argv) {
  CLI::App cli{"kelvana: run, merge and fight. Without a sub-command the game opens in a window."};
  cli.require_subcommand(0, 1);
  int exitCode = 0;
  app::AddPlayCommand(cli, exitCode);
  app::AddShotCommand(cli, exitCode);
  app::AddSaveCommand(cli, exitCode);
  app::AddLevelsCommand(cli, exitCode);
  app::AddUiCommand(cli, exitCode);
  app::AddSimCommand(cli, exitCode);
  try {
    cli.parse(argc, argv);
    if (cli.get_subcommands().empty()) return app::RunDefault();
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    // CLI11 also throws for --help, with code 0; real usage errors become 2, distinct from the 1
    // of a failed run.
    return code == 0 ? 0 : 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvana: %s\n", e.what());
    return 1;
  }
  return exitCode;
}
