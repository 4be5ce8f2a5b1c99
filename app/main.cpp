// The kelvana command line: the game and its tools.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>

#include "app/Session.h"

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
  return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"kelvana: run, merge and fight. Without a sub-command the game opens in a window."};
  cli.require_subcommand(0, 1);

  app::SessionOptions play;
  std::string windowSize;
  auto* playCmd = cli.add_subcommand("play", "Play the game (in a window unless --headless)");
  playCmd->add_flag("--headless", play.headless, "Run without a window: fixed 1/60 s frames, no sound device");
  playCmd->add_option("--frames", play.frames, "Stop after N frames (default: run until quit)")->check(CLI::NonNegativeNumber);
  playCmd->add_option("--seed", play.seed, "Seed of the run's random numbers (default 1)");
  playCmd->add_option("--data-dir", play.dataDir, "Folder for the save file and settings (default $XDG_DATA_HOME/kelvana)");
  playCmd->add_option("--input", play.inputFile, "Scripted input file (see engine/input/InputScript.h)")->check(CLI::ExistingFile);
  playCmd->add_option("--scene", play.scene, "Open this scene asset instead of the boot scene");
  playCmd->add_option("--window", windowSize, "Window size WxH (default 540x960)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  try {
    if (cli.get_subcommands().empty() || playCmd->parsed()) {
      if (!windowSize.empty() && !ParseSize(windowSize, play.width, play.height)) {
        std::fprintf(stderr, "kelvana: --window wants WxH, for example 540x960\n");
        return 2;
      }
      if (play.headless) {
        if (windowSize.empty()) play.width = 1080, play.height = 1920;
        return app::RunHeadless(play);
      }
      return app::RunWindow(play);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvana: %s\n", e.what());
    return 1;
  }
  return 0;
}
