#pragma once
// The screen tests' fixture with the popups registered, and helpers to open them and to press
// the screen like a player.

#include <string>

#include "content/popups/PopupsContent.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace popupstest {

class PopupsTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    screenstest::ScreensTest::SetUp();
    content::RegisterPopups();
  }

  template <class T>
  T* OpenPopup(Kelvana::SceneID id) {
    Kelvana::SceneManager::OpenPopup(id);
    RunQueue();
    Frames(1);
    return Screen<T>(id);
  }
  /// The topmost visible popup's scene id, or END.
  Kelvana::SceneID TopPopup() const {
    const auto popups = Kelvana::SceneManager::Instance()->VisiblePopups();
    return popups.empty() ? Kelvana::SceneID::END : popups.back()->ID();
  }
  void Tap(engine::Vector2 p) {
    world->GetInput().Queue({engine::InputEvent::Type::MouseDown, p});
    Frames(1);
    world->GetInput().Queue({engine::InputEvent::Type::MouseUp, p});
    Frames(1);
  }
  void Type(const std::string& text) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Text;
    e.text = text;
    world->GetInput().Queue(e);
    Frames(1);
  }
};

}  // namespace popupstest
