// The settings popup: switches follow and write the preferences, wiring is not doubled when the
// popup is enabled again, the links open the right pages, the back key closes only the top popup.

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "engine/platform/SettingsStore.h"
#include "game/screens/GiftCodeUI.h"
#include "game/screens/SettingUI.h"
#include "game/services/Preference.h"
#include "tests/game/screens/PopupsTestSupport.h"

namespace {

using Kelvana::Preference;
using Kelvana::SceneID;
using Kelvana::SceneManager;
using Kelvana::SettingUI;

class SettingUITest : public popupstest::PopupsTest {
 protected:
  void TearDown() override {
    // The openers set in these tests capture local variables by reference, so none may stay
    // installed once its test has ended.
    engine::Application::SetUrlOpener(nullptr);
    popupstest::PopupsTest::TearDown();
  }
  static void Click(const engine::Ref<Kelvana::ToggleButton>& t) { t->button->onClick.Invoke(); }
  /// A popup opened above the settings and closed again: the settings popup is enabled again.
  void CoverAndUncover() {
    OpenPopup<Kelvana::GiftCodeUI>(SceneID::GiftCodeUI);
    // ClosePopup takes no scene id and acts on the top popup, here the gift-code one just opened.
    // The queue has to run before the settings popup is on top again.
    SceneManager::ClosePopup();
    RunQueue();
  }
};

TEST_F(SettingUITest, SwitchesShowAndWriteThePreferences) {
  SettingUI* ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->versionText->text, std::string("v") + kelvana_build::VersionText);
  EXPECT_TRUE(ui->sfxToggle->IsOn());
  Click(ui->sfxToggle);
  EXPECT_FALSE(Preference::SfxOn());
  EXPECT_EQ(ui->sfxToggle->image->material, engine::UiMaterial::Grayscale());
  // Reloading drops what is held in memory, so the next read shows what was really stored. The
  // fallback is 1, so a key that was never written could not pass as 0.
  engine::SettingsStore::Reload();
  EXPECT_EQ(engine::SettingsStore::GetInt(Preference::OptionSfx, 1), 0) << "written at once";
  Click(ui->sfxToggle);
  EXPECT_TRUE(Preference::SfxOn());
  EXPECT_EQ(ui->sfxToggle->image->material, nullptr) << "back to the normal look";
  Click(ui->vibrateToggle);
  EXPECT_FALSE(Preference::VibrationOn());
}

TEST_F(SettingUITest, EnabledAgainAClickTogglesOnceAndTheOnLookIsKept) {
  int opened = 0;
  // The comma expression counts the call and then returns true, telling the caller that the
  // address was opened.
  engine::Application::SetUrlOpener([&](const std::string&) { return ++opened, true; });
  SettingUI* ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  // Switched off before the popup is covered, so it is enabled again while the image is grey.
  // Taking the normal look from the image at that moment would leave the switch grey even when on.
  Click(ui->musicToggle);  // off
  CoverAndUncover();
  ASSERT_EQ(TopPopup(), SceneID::SettingUI);
  ASSERT_EQ(Screen<SettingUI>(SceneID::SettingUI), ui) << "the cached popup is enabled again";
  EXPECT_FALSE(ui->musicToggle->IsOn());
  // A listener added a second time on enabling would toggle twice per click and leave the music
  // off; the rate button would likewise open two pages.
  Click(ui->musicToggle);
  EXPECT_TRUE(Preference::MusicOn()) << "one click, one change";
  EXPECT_EQ(ui->musicToggle->image->material, nullptr) << "the grey look of the last opening is not taken as normal";
  ui->rateButton->onClick.Invoke();
  EXPECT_EQ(opened, 1);
}

TEST_F(SettingUITest, LinksOpenTheStorePageAndThePolicyPage) {
  std::vector<std::string> urls;
  engine::Application::SetUrlOpener([&](const std::string& url) { return urls.push_back(url), true; });
  SettingUI* ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  ui->rateButton->onClick.Invoke();
  ui->privacyPolicyButton->onClick.Invoke();
  ui->termOfUseButton->onClick.Invoke();
  const std::string store = std::string(kelvana_build::StoreAddress) + "/store/apps/details?id=" + kelvana_build::AppIdentifier;
  // The addresses are compared in click order. The privacy and terms buttons share one page, so
  // TermsUrl is expected twice.
  EXPECT_EQ(urls, (std::vector<std::string>{store, SettingUI::TermsUrl(), SettingUI::TermsUrl()}));
  // 7 is the length of "/policy".
  EXPECT_EQ(SettingUI::TermsUrl().substr(SettingUI::TermsUrl().size() - 7), "/policy");
}

TEST_F(SettingUITest, EachOpeningReadsThePreferencesAgain) {
  SettingUI* ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  Click(ui->sfxToggle);  // off, grey
  SceneManager::ClosePopup();
  RunQueue();
  // The pointer is fetched again, so the test doesn't depend on whether closing kept the old popup
  // object.
  ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  EXPECT_FALSE(ui->sfxToggle->IsOn());
  Click(ui->sfxToggle);
  EXPECT_TRUE(Preference::SfxOn());
  EXPECT_EQ(ui->sfxToggle->image->material, nullptr);
}

TEST_F(SettingUITest, SwitchesSurviveARestart) {
  SettingUI* ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  Click(ui->sfxToggle);
  Click(ui->musicToggle);
  // A new run: fresh objects, settings read back from the data folder.
  world.reset();
  // The same scratch folder is set before the new runtime is built, the order the fixture's SetUp
  // uses, so the new run finds the settings saved by the old one. The earlier ui pointer died with
  // the old world and is replaced below.
  engine::Application::SetPersistentDataPath(dir.Path().string());
  world = std::make_unique<engine::Runtime>();
  ui = OpenPopup<SettingUI>(SceneID::SettingUI);
  EXPECT_FALSE(ui->sfxToggle->IsOn());
  EXPECT_FALSE(ui->musicToggle->IsOn());
  // Never clicked, so it shows that the restart brings back each switch's own state and doesn't
  // turn them all off.
  EXPECT_TRUE(ui->vibrateToggle->IsOn());
}

TEST_F(SettingUITest, BackKeyClosesOnlyTheTopPopupAndTheGiftCodePopupIgnoresIt) {
  OpenPopup<Kelvana::GiftCodeUI>(SceneID::GiftCodeUI);
  // Opened second, so the settings popup lies on top and takes the first back key; the second key
  // press reaches the gift-code popup.
  OpenPopup<SettingUI>(SceneID::SettingUI);
  PressEscape();
  RunQueue();
  EXPECT_EQ(TopPopup(), SceneID::GiftCodeUI);
  PressEscape();
  RunQueue();
  EXPECT_EQ(TopPopup(), SceneID::GiftCodeUI) << "the gift-code popup stays";
}

}  // namespace
