#pragma once
// The look shared by the level pieces and the scenes built from level files.

#include <string>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class Transform;
class TextMesh;
}  // namespace engine

namespace content {

/// An object with a mesh renderer, at `pos` under `parent`.
engine::GameObject* Solid(const std::string& name, engine::MeshPtr mesh, engine::MaterialPtr material, const engine::Vector3& pos,
                          engine::Transform* parent, const engine::Vector3& scale = {1, 1, 1});
/// A toon material of colour `c` with a white highlight and a cool shadow.
engine::MaterialPtr Toon(const engine::Color& c);
/// A 3D label with the pieces' outline.
engine::TextMesh* Label(engine::Transform* parent, const std::string& text, const engine::Vector3& pos, float size);
/// A numbered fighter facing +z, coloured by its level, with a one-unit-wide box.
engine::GameObject* Fighter(const std::string& name, int level, engine::Transform* parent);

}  // namespace content
