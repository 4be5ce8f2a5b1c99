#pragma once
// How a surface looks: a shader, a main colour, named colour properties and a main texture.
//
// The toon shader lights a surface with two colours: the highlight colour "_HColor" where the
// light falls and the shadow colour "_SColor" where it does not, both multiplied with the main
// colour ("_Color") and the main texture. Renderers share materials; objects that share a mesh
// and a material (or materials with equal settings) are drawn in one instanced call.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  enum class Shader {
    Toon,         // two-tone lighting with highlight and shadow colours, rim light, fog
    Unlit,        // the colour as it is, with fog
    Transparent,  // toon-lit and alpha-blended, drawn after opaque surfaces
  };

  static constexpr const char* kColorName = "_Color";
  static constexpr const char* kHighlightName = "_HColor";
  static constexpr const char* kShadowName = "_SColor";

  explicit Material(const engine::Color& mainColor = {1, 1, 1, 1}, Shader shader = Shader::Toon);
  static MaterialPtr Create(const engine::Color& mainColor = {1, 1, 1, 1}, Shader shader = Shader::Toon) {
    return std::make_shared<Material>(mainColor, shader);
  }
  /// A toon material with its highlight and shadow colours.
  static MaterialPtr Toon(const engine::Color& main, const engine::Color& highlight, const engine::Color& shadow);

  Shader GetShader() const { return shader_; }
  void SetShader(Shader s) { shader_ = s; Touch(); }

  /// The main colour.
  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& c) { color_ = c; Touch(); }
  /// A named colour property; "_Color" is the main colour.
  void SetColor(std::string_view name, const engine::Color& c);
  /// The named colour, or the shader's default for it, or opaque white for an unknown name.
  engine::Color GetColor(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  const TexturePtr& MainTexture() const { return mainTexture_; }
  void SetMainTexture(TexturePtr t) { mainTexture_ = std::move(t); Touch(); }

  /// Whether the surface is blended over what lies behind it (transparent shader or main alpha < 1).
  bool IsTransparent() const { return shader_ == Shader::Transparent || color_.a < 0.999f; }

  /// Changes with every setting; the renderer batches materials whose settings are equal.
  uint32_t Version() const { return version_; }
  /// Hash of every setting (cached per version).
  uint64_t StateHash() const;
  /// Same shader, colours and texture.
  bool SameLook(const Material& other) const;

  static inline const engine::Color kDefaultHighlight{1.0f, 1.0f, 1.0f, 1.0f};
  static inline const engine::Color kDefaultShadow{0.66f, 0.64f, 0.78f, 1.0f};

 private:
  void Touch() { ++version_; }
  Shader shader_;
  engine::Color color_;
  std::vector<std::pair<std::string, engine::Color>> colors_;  // named colours other than the main one
  TexturePtr mainTexture_;
  uint32_t version_ = 1;
  mutable uint32_t hashedVersion_ = 0;
  mutable uint64_t hash_ = 0;
};

}  // namespace engine
