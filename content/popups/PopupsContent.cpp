/*
 * Binds asset and template names to the popup builders: scene assets are built without a parent,
 * while the templates pass on the parent they are given and ignore their JSON argument.
 */
#include "content/popups/PopupsContent.h"

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace content {

void RegisterPopups() {
  engine::SceneAssets::Register("SettingUI", popups::BuildSettingUI);
  engine::SceneAssets::Register("GiftCodeUI", popups::BuildGiftCodeUI);
  engine::SceneAssets::Register("GiftCodeHomeUI", popups::BuildGiftCodeHomeUI);
  // The lambda supplies a null parent, which gives the menu its own root, and drops the returned
  // object.
  engine::SceneAssets::Register("CheatMenu", [] { popups::BuildCheatMenu(nullptr); });
  engine::Templates::Register("CheatMenu",
                              [](const engine::Json&, engine::Transform* parent) { return popups::BuildCheatMenu(parent); });
  engine::Templates::Register("LevelButton",
                              [](const engine::Json&, engine::Transform* parent) { return popups::BuildLevelButton(parent); });
  engine::Templates::Register("ExperimentButton", [](const engine::Json&, engine::Transform* parent) {
    return popups::BuildExperimentButton(parent);
  });
}

}  // namespace content
