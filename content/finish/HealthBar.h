#pragma once
// The bar over a finish fighter's head: a world-space canvas standing `height` over the fighter,
// facing the camera, with a dark back and a fill the fighter's rules shorten to the health left
// (its `healthBar`). Built hidden: whoever owns the fighter shows it at the fight (its
// `activeHealthBar`).

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace content {

struct HealthBarParts {
  engine::GameObject* root;  // the canvas object, hidden
  engine::Image* fill;       // horizontal fill from the left
};

/// A hidden bar `width` world units wide at `height` over `parent`'s origin.
HealthBarParts AddHealthBar(engine::Transform* parent, float height, float width);

}  // namespace content
