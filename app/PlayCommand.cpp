/*
 * Declares the options of `play` and hands the parsed result to one of two hosts, headless or
 * window. CLI11 writes into the shared `play` and `windowSize` during the parse; the callback then
 * works out the final size on a copy and stores the host's exit code.
 */
#include <limits>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "app/Session.h"

namespace app {

void AddPlayCommand(CLI::App& cli, int& exitCode) {
  auto play = std::make_shared<SessionOptions>();
  auto windowSize = std::make_shared<std::string>();
  auto* cmd = cli.add_subcommand("play", "Play the game (in a window unless --headless)");
  cmd->add_flag("--headless", play->headless, "Run without a window: fixed 1/60 s frames, no sound device");
  cmd->add_option("--frames", play->frames, "Stop after N frames (default: run until quit)")
      ->check(WholeNumber(1, std::numeric_limits<long>::max()));
  cmd->add_option("--seed", play->seed, "Seed of the run's random numbers (default 1)")
      ->check(WholeNumber(0, std::numeric_limits<uint32_t>::max()));
  cmd->add_option("--data-dir", play->dataDir, "Folder for the save file and settings (default $XDG_DATA_HOME/kelvana)");
  cmd->add_option("--input", play->inputFile, "Scripted input file (format in engine/input/InputScript.h)")->check(CLI::ExistingFile);
  cmd->add_option("--scene", play->scene, "Open this scene asset instead of the boot scene")->check(SceneAsset());
  cmd->add_option("--window", *windowSize, "Window size WxH (default 540x960; headless default 1080x1920)")
      ->check(SizeText(kMaxSide));
  cmd->callback([play, windowSize, &exitCode] {
    SessionOptions o = *play;
    // Without --window the text is empty and ParseSize gives nothing, so a headless run gets
    // 1080x1920 and a window keeps the 540x960 of SessionOptions. A given size wins in both cases,
    // as "720x1280" does with --headless.
    if (const auto size = ParseSize(*windowSize, kMaxSide)) o.width = size->width, o.height = size->height;
    else if (o.headless) o.width = 1080, o.height = 1920;
    exitCode = o.headless ? RunHeadless(o) : RunWindow(o);
  });
}

int RunDefault() { return RunWindow(SessionOptions{}); }

}  // namespace app
