// `kelvana ui dump`: runs a scene asset headless and prints its widget tree, so that screens can
// be checked without a window. One line per object under a canvas:
//
//   <indent><name> <active|inactive> rect=(x0,y0)-(x1,y1) [text="..."] [interactable=yes|no]
//   [clip] [canvas=off]
//
// Rectangles are screen pixels of a 1080x1920 screen, origin bottom left, as input scripts use
// them; "clip" marks a mask that clips what lies below it.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "app/Session.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"

namespace app {
namespace {

// Builds the ui dump command and runs it. AddUiCommand binds the flags to one UiDumpOptions, whose
// callback calls RunUiDump while the command line is parsed. That steps a Session through the
// requested frames, then hands each parentless canvas to DumpObject, which prints its line and
// recurses into its children. Output therefore shows the state after the last step, and a scene
// that could not be reached gives an error instead of a tree.
struct UiDumpOptions {
  std::string scene;
  long frames = 2;
  std::string inputFile;
  std::string dataDir;
};

/// Text on one line, quoted, with quotes and line breaks escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Backslashes are escaped too, so a typed backslash followed by n prints as two backslashes
    // and n, and cannot be mistaken for a real line break.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

void DumpObject(const engine::GameObject* go, int depth) {
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += go->Name();
  // inactive(parent) means the object's own switch is on but an ancestor is off; plain inactive
  // means its own switch is off.
  line += go->ActiveInHierarchy() ? " active" : (go->ActiveSelf() ? " inactive(parent)" : " inactive");
  const engine::Canvas* root = engine::RootCanvasOf(go->transform());
  if (auto* rt = go->GetComponent<engine::RectTransform>(); rt && root) {
    const engine::Rect r = rt->GetRect();
    // Goes from the object's local space through world space into the root canvas's space, which
    // is what CanvasToScreen is given below.
    const engine::Matrix4 m = root->transform()->WorldToLocalMatrix() * go->transform()->LocalToWorldMatrix();
    // Starting at the opposite extremes lets the first corner set both bounds. lowest() is needed
    // because min() is the smallest positive float and would be wrong for negative coordinates.
    engine::Vector2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    // All four corners are mapped because a rotated rectangle's extremes need not be min and max:
    // a 100x100 square turned by 45 degrees gives a box about 141 wide.
    for (const engine::Vector2 c : {r.min, engine::Vector2(r.min.x, r.max.y), r.max, engine::Vector2(r.max.x, r.min.y)}) {
      const engine::Vector2 p = root->CanvasToScreen(engine::Vector2(m * engine::Vector4(c, 0, 1)));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, " rect=(%.0f,%.0f)-(%.0f,%.0f)", lo.x, lo.y, hi.x, hi.y);
    line += buf;
  }
  // An object with both an input field and a label prints only input=, the field's own text.
  if (auto* field = go->GetComponent<engine::InputField>()) line += " input=" + Quoted(field->Text());
  else if (auto* label = go->GetComponent<engine::Label>()) line += " text=" + Quoted(label->text);
  if (auto* button = go->GetComponent<engine::Button>()) line += button->interactable ? " interactable=yes" : " interactable=no";
  if (auto* mask = go->GetComponent<engine::RectMask>(); mask && mask->Enabled()) line += " clip";
  if (auto* canvas = go->GetComponent<engine::Canvas>(); canvas && !canvas->Enabled()) line += " canvas=off";
  std::printf("%s\n", line.c_str());
  // Children of inactive objects are printed as well, so hidden screens show up in the tree.
  for (const engine::Transform* child : go->transform()->Children()) DumpObject(child->gameObject(), depth + 1);
}

int RunUiDump(const UiDumpOptions& o) {
  SessionOptions so;
  so.headless = true;
  so.width = 1080;
  so.height = 1920;
  so.scene = o.scene;
  so.inputFile = o.inputFile;
  so.dataDir = o.dataDir;
  Session session(so);
  // The fixed step makes simulated time independent of machine speed: the default 2 frames cover
  // about 0.033 s. A false return ends the run early, and the tree is still printed.
  for (long f = 1; f <= o.frames; ++f)
    if (!session.Step(1.0 / 60.0)) break;
  if (session.FirstSceneState() == FirstScene::Unreachable) {
    std::fprintf(stderr, "kelvana: %s\n", session.FirstSceneProblem().c_str());
    return 1;
  }
  // Only roots start a tree; a canvas nested in another is reached by the recursion and would
  // print twice if it started its own.
  for (const auto& go : session.World().Objects())
    if (!go->transform()->Parent() && !go->IsDestroying() && go->GetComponent<engine::Canvas>()) DumpObject(go.get(), 0);
  return 0;
}

}  // namespace

void AddUiCommand(CLI::App& cli, int& exitCode) {
  auto* ui = cli.add_subcommand("ui", "Inspect the game's screens without a window");
  ui->require_subcommand(1);
  auto o = std::make_shared<UiDumpOptions>();
  auto* dump = ui->add_subcommand("dump", "Run a scene headless and print its widget tree");
  dump->add_option("--scene", o->scene, "Scene asset to open")->required()->check(SceneAsset());
  dump->add_option("--frames", o->frames, "Frames to run before printing (default 2)")
      ->check(WholeNumber(1, std::numeric_limits<long>::max()));
  dump->add_option("--input", o->inputFile, "Scripted input file (format in engine/input/InputScript.h)")
      ->check(CLI::ExistingFile);
  dump->add_option("--data-dir", o->dataDir, "Folder for the save file and settings (default $XDG_DATA_HOME/kelvana)");
  // The callback runs after this function has returned, so it shares ownership of the options the
  // flags write to; exitCode is held by reference and must outlive parsing.
  dump->callback([o, &exitCode] {
    try {
      exitCode = RunUiDump(*o);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelvana: %s\n", e.what());
      exitCode = 1;
    }
  });
}

}  // namespace app
