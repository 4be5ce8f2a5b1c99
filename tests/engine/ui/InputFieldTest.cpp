// Text input field: focus by click, typed text, backspace, Return, focus lost elsewhere; and the
// small layout group.

#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

// Builds a text field in the middle of a canvas, with a stretched label as its text component, and
// drives it by queuing input events and running frames, as a player's input would arrive. The
// members initialise in order, each needing the one before: the canvas, the box on it, the field
// on the box. The texts reported by onEndEdit collect in a list, so a test can check both their
// content and how often editing ended.
struct FieldScene : UiScene {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeImage("Field", canvas, {600, 120});
  InputField* field = box->AddComponent<InputField>();
  std::vector<std::string> ended;

  FieldScene() {
    GameObject* text = GameObject::Create("Text", box->transform());
    text->AddComponent<RectTransform>()->Stretch();
    field->textComponent = text->AddComponent<Label>();
    field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
  }
  void Type(const std::string& text) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = text;
    world.GetInput().Queue(e);
    Frame();
  }
  // Press and release go into separate frames, so the field sees the key held for one frame before
  // it goes up.
  void Key(KeyCode k) {
    world.GetInput().Queue({InputEvent::Type::KeyDown, {0, 0}, 0, k});
    Frame();
    world.GetInput().Queue({InputEvent::Type::KeyUp, {0, 0}, 0, k});
    Frame();
  }
  void Click(Vector2 p) { Press(p), Release(p); }
};

TEST(InputFieldTest, TakesTypedTextOnlyWhileFocused) {
  FieldScene s;
  s.Type("ignored");
  EXPECT_EQ(s.field->Text(), "");
  // The centre of the 1080 × 1920 screen. The field is 600 × 120 around it, so it spans x 240 to
  // 840 and y 900 to 1020.
  s.Click({540, 960});
  ASSERT_TRUE(s.field->IsFocused());
  s.Type("Ab c");
  s.Type("é");
  EXPECT_EQ(s.field->Text(), "Ab cé");
  EXPECT_EQ(s.field->textComponent->text, "Ab cé");
  s.Key(KeyCode::Backspace);  // removes the whole two-byte character
  EXPECT_EQ(s.field->Text(), "Ab c");
  s.Key(KeyCode::Return);
  EXPECT_FALSE(s.field->IsFocused());
  // Return ends the edit once and reports the text as it stands after the backspace.
  EXPECT_EQ(s.ended, std::vector<std::string>{"Ab c"});
}

TEST(InputFieldTest, PressElsewhereDropsFocusAndPressOnItKeepsIt) {
  FieldScene s;
  s.Click({540, 960});
  // Still inside the field, whereas y = 200 below is far outside its 900 to 1020.
  s.Click({560, 970});
  EXPECT_TRUE(s.field->IsFocused());
  s.Click({540, 200});
  EXPECT_FALSE(s.field->IsFocused());
  s.Type("x");
  EXPECT_EQ(s.field->Text(), "");
}

TEST(InputFieldTest, CharacterLimitCountsCharactersAndControlsAreDropped) {
  FieldScene s;
  s.field->characterLimit = 3;
  s.Click({540, 960});
  s.Type("a\tüéz");
  // The tab is dropped without using up the limit, and z is the fourth character. Counted in
  // bytes, where ü and é take two each, a limit of 3 would stop after "aü".
  EXPECT_EQ(s.field->Text(), "aüé");
}

TEST(InputFieldTest, ScriptTypesTheRestOfTheLineVerbatim) {
  const InputScript script = InputScript::Parse("3 type  a #b \n4 type x\n", "t.input");
  ASSERT_EQ(script.Entries().size(), 2u);
  EXPECT_EQ(script.Entries()[0].event.type, InputEvent::Type::Text);
  // One space after the word "type" separates it from the text; the second space, the # and the
  // trailing space all belong to the text.
  EXPECT_EQ(script.Entries()[0].event.text, " a #b ");
  EXPECT_EQ(script.Entries()[1].event.text, "x");
  try {
    InputScript::Parse("1 press 1 1\n2 type\n", "t.input");
    FAIL() << "an empty type line is an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "t.input:2: 'type' needs the text to type");
  }
}

TEST(LayoutGroupTest, LinesUpActiveChildrenWithSpacing) {
  UiScene s;
  GameObject* canvas = s.MakeCanvas("Canvas");
  GameObject* column = s.MakeImage("Column", canvas, {400, 800});
  auto* layout = column->AddComponent<LayoutGroup>();
  layout->spacing = 10;
  layout->padding = 20;
  GameObject* a = s.MakeImage("A", column, {200, 100});
  GameObject* hidden = s.MakeImage("Hidden", column, {200, 100});
  GameObject* b = s.MakeImage("B", column, {200, 50});
  hidden->SetActive(false);
  s.Frame();
  EXPECT_EQ(a->GetComponent<RectTransform>()->AnchoredPosition(), Vector2(0, -20));
  // Padding 20, the 100 of A and spacing 10 put B at 130 below the top. Counting the hidden child
  // would add another 110 and give -240.
  EXPECT_EQ(b->GetComponent<RectTransform>()->AnchoredPosition(), Vector2(0, -130));
  EXPECT_EQ(b->GetComponent<RectTransform>()->Size(), Vector2(200, 50));
}

}  // namespace
}  // namespace engine::testing
