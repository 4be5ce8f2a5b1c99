// The gift-code popup opens the ad test popup only for the exact code.

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "game/screens/GiftCodeUI.h"
#include "game/screens/HomeScreen.h"
#include "tests/game/screens/PopupsTestSupport.h"

namespace {

using Kelvana::GiftCodeUI;
using Kelvana::SceneID;

// Enters text in the gift-code popup, presses OK and checks which popup is on top once the queue
// has run. One test sets near misses of the code directly; the other taps and types, so focus and
// button positions count too. The code is read from the build settings.
class GiftCodeUITest : public popupstest::PopupsTest {};

TEST_F(GiftCodeUITest, OnlyTheExactCodeOpensTheAdTestPopup) {
  const std::string code = kelvana_build::GiftCode;
  std::string upper = code;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Near misses in case, spacing and length. The code needs at least one lowercase letter, or the
  // upper-case copy would be the right code.
  const std::string wrong[] = {"", "wrong", upper, " " + code, code + " ", code.substr(1)};
  GiftCodeUI* ui = OpenPopup<GiftCodeUI>(SceneID::GiftCodeUI);
  for (const std::string& text : wrong) {
    ui->inputGiftcode->SetText(text);
    ui->okButton->onClick.Invoke();
    RunQueue();
    EXPECT_EQ(TopPopup(), SceneID::GiftCodeUI) << "'" << text << "'";
  }
  // One refusal is logged per wrong text, six in all.
  EXPECT_EQ(log.Count(" k nhan gift code"), std::size(wrong));
  ui->inputGiftcode->SetText(code);
  ui->okButton->onClick.Invoke();
  RunQueue();
  EXPECT_EQ(TopPopup(), SceneID::GiftCodeHomeUI);
  EXPECT_EQ(Kelvana::SceneManager::Instance()->VisiblePopups().size(), 1u) << "the gift-code popup closed first";
  EXPECT_TRUE(log.Contains("nhan gift code"));
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(code), std::string::npos) << "the code is never logged";
}

TEST_F(GiftCodeUITest, PlayerTypesTheCodeAndPressesOk) {
  GiftCodeUI* ui = OpenPopup<GiftCodeUI>(SceneID::GiftCodeUI);
  ASSERT_NE(ui, nullptr);
  // Typed keys need a focused field, so this tap comes first.
  Tap({540, 910});  // the field
  ASSERT_TRUE(ui->inputGiftcode->IsFocused());
  Type(kelvana_build::GiftCode);
  Tap({540, 670});  // OK
  RunQueue();
  EXPECT_EQ(TopPopup(), SceneID::GiftCodeHomeUI);
  // The ad test popup's close button takes it away.
  auto* adTest = Screen<Kelvana::HomeScreen>(SceneID::GiftCodeHomeUI);
  ASSERT_NE(adTest, nullptr);
  adTest->QuitGame();
  RunQueue();
  EXPECT_EQ(TopPopup(), SceneID::END);
}

}  // namespace
