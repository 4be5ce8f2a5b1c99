#pragma once
// The popups and the testers' overlay: the scene assets "SettingUI", "GiftCodeUI",
// "GiftCodeHomeUI" and "CheatMenu", and the templates "CheatMenu", "LevelButton" and
// "ExperimentButton".

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

/// Safe to call more than once.
void RegisterPopups();

}  // namespace content

namespace content::popups {
void BuildSettingUI();
void BuildGiftCodeUI();
void BuildGiftCodeHomeUI();
/// The cheat overlay under `parent` (a root when null), its canvas disabled until unlocked.
engine::GameObject* BuildCheatMenu(engine::Transform* parent);
engine::GameObject* BuildLevelButton(engine::Transform* parent);
engine::GameObject* BuildExperimentButton(engine::Transform* parent);
}  // namespace content::popups
