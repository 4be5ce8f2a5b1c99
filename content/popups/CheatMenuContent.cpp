/*
 * Builds the debug menu and the two kinds of list entry its selectors ask for by name. The menu is
 * one canvas with a bar of buttons, a scrolling level list and an experiment panel, and CheatMenu
 * receives references to all of them. The root stays inactive while the pieces are put together
 * and is switched on last, with its canvas and both panels still off. Level and experiment entries
 * are not created here; the selectors get only template names.
 */
#include "content/popups/PopupsContent.h"
#include "content/screens/ScreenWidgets.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/CheatMenu.h"
#include "game/screens/ExperimentSelector.h"
#include "game/screens/FPS.h"
#include "game/screens/LevelSelector.h"

namespace content::popups {

using namespace content::screens;
using engine::GameObject;
using engine::Image;

namespace {
constexpr Color kDebugPanel{0.08f, 0.07f, 0.18f, 0.88f};
constexpr int kCheatCanvasOrder = 900;  // above every screen, below nothing a tester needs

engine::Button* SmallButton(const char* name, engine::Transform* parent, Vector2 pos, const char* caption, Color color,
                            Color dark) {
  return BigButton(name, parent, {0.5f, 1}, {190, 100}, pos, color, dark, caption, 36);
}
}  // namespace

GameObject* BuildLevelButton(engine::Transform* parent) {
  // The row is a little taller than its face, which leaves a gap between rows.
  GameObject* item = Node("LevelButton", parent, {0, 1}, {600, 120});
  auto* rt = item->GetComponent<engine::RectTransform>();
  // Anchor and pivot are both the top left corner, like those of the list's content, so positions
  // count down from the top of the column.
  rt->pivot = {0, 1};
  rt->SetAnchoredPosition({0, 0});
  Image* face = Panel("Face", item->transform(), {0.5f, 0.5f}, {600, 104}, {0, 0}, palette::kCard,
                      Image::Shape::RoundedRectangle, 28, true);
  Panel("Stripe", face->transform(), {0, 0.5f}, {16, 72}, {24, 0}, palette::kBlue, Image::Shape::RoundedRectangle, 8);
  auto* row = item->AddComponent<Kelvana::LevelButton>();
  row->text = Text("Text", face->transform(), {0.5f, 0.5f}, {520, 100}, {20, 0}, "", 42, palette::kInk, {0, 0, 0, 0});
  row->text->alignment = engine::Label::Alignment::MiddleLeft;
  // Keeps a long level name on one line, since the row has a fixed height.
  row->text->wordWrap = false;
  auto* button = item->AddComponent<engine::Button>();
  // The row object has no image of its own, so the button uses the face as its graphic.
  button->targetGraphic = face;
  row->button = button;
  row->rectTransform = rt;
  return item;
}

GameObject* BuildExperimentButton(engine::Transform* parent) {
  engine::Button* b = BigButton("ExperimentButton", parent, {0.5f, 1}, {440, 110}, {0, 0}, palette::kOrange,
                                palette::kOrangeDark, "", 44);
  auto* e = b->gameObject()->AddComponent<Kelvana::ExperimentButton>();
  e->button = b;
  // BigButton returns the button and not its label, so the label is looked up below it. The true
  // argument includes inactive objects, in case the entry is built under a hidden parent.
  e->text = b->gameObject()->GetComponentInChildren<engine::Label>(true);
  return b->gameObject();
}

GameObject* BuildCheatMenu(engine::Transform* parent) {
  GameObject* root = GameObject::Create("CheatMenu", parent);
  // Held inactive so that the components don't start working before their references are filled
  // in.
  root->SetActive(false);
  root->AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1080, 1920};
  // Weighs width and height equally when the screen's shape differs from the reference.
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = kCheatCanvasOrder;
  // The object becomes active below, but nothing is drawn until the canvas is enabled; CheatMenu
  // holds the reference for that.
  canvas->SetEnabled(false);
  auto* menu = root->AddComponent<Kelvana::CheatMenu>();
  menu->canvas = canvas;

  // A strip along the top: the frame rate and the five buttons.
  Image* bar = Panel("Bar", root->transform(), {0.5f, 1}, {1040, 250}, {0, -190}, kDebugPanel, Image::Shape::RoundedRectangle, 36, true);
  Image* fpsBack = Panel("FPSBack", bar->transform(), {0, 1}, {190, 64}, {115, -44}, {0, 0, 0, 0.35f}, Image::Shape::RoundedRectangle, 32);
  auto* fps = fpsBack->gameObject()->AddComponent<Kelvana::FPS>();
  fps->fpsText = Text("FPSText", fpsBack->transform(), {0.5f, 0.5f}, {180, 60}, {0, 0}, "00FPS", 38, palette::kGreen, {0, 0, 0, 0});
  Text("Title", bar->transform(), {0.5f, 1}, {560, 64}, {60, -44}, "CHEATS", 44, palette::kGold, {0, 0, 0, 0});
  // The five buttons are 190 wide and 204 apart, leaving gaps of 14. The outer edges lie 503 from
  // the middle, inside the bar's half width of 520.
  menu->restartButton = SmallButton("RestartButton", bar->transform(), {-408, -160}, "Restart", palette::kGreen, palette::kGreenDark);
  menu->prevButton = SmallButton("PrevButton", bar->transform(), {-204, -160}, "Prev", palette::kBlue, palette::kBlueDark);
  menu->nextButton = SmallButton("NextButton", bar->transform(), {0, -160}, "Next", palette::kBlue, palette::kBlueDark);
  menu->levelButton = SmallButton("LevelButton", bar->transform(), {204, -160}, "Levels", palette::kOrange, palette::kOrangeDark);
  menu->experimentButton = SmallButton("ExperimentButton", bar->transform(), {408, -160}, "A/B", palette::kPink, palette::kInk);

  // The level list: a masked viewport over a content column the scroll view fills.
  Image* levels = Panel("LevelSelector", root->transform(), {0.5f, 1}, {680, 1180}, {0, -950}, kDebugPanel,
                        Image::Shape::RoundedRectangle, 40, true);
  GameObject* viewport = Node("Viewport", levels->transform(), {0.5f, 0.5f}, {600, 1100});
  // Cuts off rows that scroll beyond the viewport.
  viewport->AddComponent<engine::RectMask>();
  GameObject* content = Node("Content", viewport->transform(), {0, 1}, {0, 0});
  auto* contentRt = content->GetComponent<engine::RectTransform>();
  // Anchored along the whole top edge, the content takes the viewport's width, and a size delta of
  // zero adds nothing to it. Its height starts at zero and has to grow with the rows.
  contentRt->anchorMin = {0, 1};
  contentRt->anchorMax = {1, 1};
  contentRt->pivot = {0, 1};
  contentRt->sizeDelta = {0, 0};
  contentRt->SetAnchoredPosition({0, 0});
  auto* scroll = levels->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->viewport = viewport->GetComponent<engine::RectTransform>();
  scroll->content = contentRt;
  auto* selector = levels->gameObject()->AddComponent<Kelvana::LevelSelector>();
  selector->scroll = scroll;
  // This names the template for a row, not the bar's button object that has the same name.
  selector->itemPrefab = "LevelButton";
  selector->padding = 20;
  menu->levelSelector = selector;

  // The experiment switch: a column of buttons made at run time.
  Image* experiments = Panel("ExperimentSelector", root->transform(), {0.5f, 1}, {520, 300}, {0, -520}, kDebugPanel,
                             Image::Shape::RoundedRectangle, 40, true);
  // The panel's height fits two entries: two buttons of 110, a spacing of 20 and a padding of 30
  // at each end make 300.
  auto* layout = experiments->gameObject()->AddComponent<engine::LayoutGroup>();
  layout->spacing = 20;
  layout->padding = 30;
  auto* switcher = experiments->gameObject()->AddComponent<Kelvana::ExperimentSelector>();
  switcher->buttonPrefab = "ExperimentButton";
  menu->experimentSelector = switcher;

  // Both selectors start hidden; their toggle buttons show them.
  levels->gameObject()->SetActive(false);
  experiments->gameObject()->SetActive(false);
  // Switched on after both panels are hidden, so neither starts up along with the menu.
  root->SetActive(true);
  return root;
}

}  // namespace content::popups
