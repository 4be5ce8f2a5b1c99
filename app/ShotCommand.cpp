// `kelvana shot`: runs the game (or any scene asset) headless for a number of frames, renders the
// last one offscreen and writes it as a PNG. Needs no display.

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "app/Session.h"
#include "app/sim/LevelChoice.h"
#include "content/showcase/Showcase.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "game/level/Gameplay.h"

namespace app {
namespace {

struct ShotOptions {
  std::string out;
  std::string size = "1080x1920";
  long frames = 30;
  std::string scene;
  uint32_t seed = 1;
  std::string dataDir;
  std::string inputFile;
  int samples = 4;
  int level = 0;  // catalogue level to show instead of the profile's; 0: none
};

int RunShot(const ShotOptions& o) {
  const Size size = ParseSize(o.size, kMaxSide).value_or(Size{1080, 1920});  // checked when parsed
  const int w = size.width, h = size.height;
  std::string error;
  auto context = engine::OffscreenContext::Create(w, h, o.samples, &error);
  if (!context) {
    std::fprintf(stderr, "kelvana: cannot render offscreen: %s\n", error.c_str());
    return 1;
  }
  content::RegisterShowcase();
  SessionOptions so;
  so.headless = true;
  so.width = w;
  so.height = h;
  so.scene = o.scene;
  so.seed = o.seed;
  so.dataDir = o.dataDir;
  so.inputFile = o.inputFile;
  Session session(so);
  const sim::LevelChoice level{o.level, {}};
  engine::Ref<Kelvana::Gameplay> chosen;
  // Made inside the run, and gone before it.
  engine::Renderer renderer;
  // Only the last frame is drawn; the ones before it only run the game.
  for (long f = 1; f <= o.frames; ++f) {
    if (f == o.frames) session.World().SetRenderer(&renderer);
    if (!session.Step(1.0 / 60.0)) break;
    // The gameplay scene is told which level to build before its first frame.
    if (Kelvana::Gameplay* g = Kelvana::Gameplay::Instance(); g && g != chosen.Get()) {
      chosen = g;
      level.Apply(*g);
    }
  }
  if (session.FirstSceneState() == FirstScene::Unreachable) {
    std::fprintf(stderr, "kelvana: %s; nothing was drawn\n", session.FirstSceneProblem().c_str());
    return 1;
  }
  if (session.FramesRun() < o.frames) {
    std::fprintf(stderr, "kelvana: the run quit after %ld of %ld frames; nothing was drawn\n", session.FramesRun(), o.frames);
    return 1;
  }
  if (!engine::WritePng(o.out, w, h, context->ReadPixels(), &error)) {
    std::fprintf(stderr, "kelvana: cannot write %s: %s\n", o.out.c_str(), error.c_str());
    return 1;
  }
  std::printf("Wrote %s (%dx%d, frame %ld, %d draw calls)\n", o.out.c_str(), w, h, o.frames, renderer.Stats().drawCalls);
  return 0;
}

}  // namespace

void AddShotCommand(CLI::App& cli, int& exitCode) {
  auto o = std::make_shared<ShotOptions>();
  auto* cmd = cli.add_subcommand("shot", "Render a frame offscreen (no display needed) and write it as a PNG");
  cmd->add_option("--out", o->out, "PNG file to write")->required();
  cmd->add_option("--size", o->size, "Image size WxH, each side at most 8192 (default 1080x1920)")->check(SizeText(kMaxSide));
  cmd->add_option("--frames", o->frames, "Frames to run; the last one is drawn (default 30)")
      ->check(WholeNumber(1, std::numeric_limits<long>::max()));
  auto* scene = cmd->add_option("--scene", o->scene, "Scene asset to open (default: the boot scene)")->check(SceneAsset());
  cmd->add_option("--level", o->level, "Show this level of the catalogue (from 1) instead of the profile's")
      ->check(WholeNumber(1, std::numeric_limits<int32_t>::max()))
      ->excludes(scene);
  cmd->add_option("--seed", o->seed, "Seed of the run's random numbers (default 1)")
      ->check(WholeNumber(0, std::numeric_limits<uint32_t>::max()));
  cmd->add_option("--data-dir", o->dataDir, "Folder for the save file and settings (default $XDG_DATA_HOME/kelvana)");
  cmd->add_option("--input", o->inputFile, "Scripted input file (format in engine/input/InputScript.h)")
      ->check(CLI::ExistingFile);
  cmd->add_option("--samples", o->samples, "Multisampling samples, 0 for none (default 4)")->check(WholeNumber(0, 16));
  cmd->callback([o, &exitCode] {
    try {
      exitCode = RunShot(*o);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelvana: %s\n", e.what());
      exitCode = 1;
    }
  });
}

}  // namespace app
