#pragma once
// The screens over the gameplay scene: the scene assets "HomeUI", "GlobalUI", "WinUI" and
// "LoseUI", and the flying-coins template "MoneyEffectCanvas".

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

/// Safe to call more than once.
void RegisterScreens();

}  // namespace content

namespace content::screens {
void BuildGlobalUI();
void BuildHomeUI();
void BuildWinUI();
void BuildLoseUI();
/// The flying-coins effect under `parent`, built inactive-safe: its coins spread round the middle.
engine::GameObject* BuildMoneyEffect(engine::Transform* parent);
}  // namespace content::screens
