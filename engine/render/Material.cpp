/*
 * Stores a material's colours and answers whether two materials draw alike. The main colour has
 * its own field, while other named colours sit in a short list searched in order. StateHash is a
 * cached digest that is recomputed when version_ has moved on; SameLook compares the values
 * themselves.
 */
#include "engine/render/Material.h"

#include <cstring>

namespace engine {
namespace {
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
// Copying the bytes reads the float's bit pattern without breaking the aliasing rules.
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
}  // namespace

Material::Material(const engine::Color& mainColor, Shader shader) : shader_(shader), color_(mainColor) {}

MaterialPtr Material::Toon(const engine::Color& main, const engine::Color& highlight, const engine::Color& shadow) {
  auto m = Create(main);
  m->SetColor(kHighlightName, highlight);
  m->SetColor(kShadowName, shadow);
  return m;
}

void Material::SetColor(std::string_view name, const engine::Color& c) {
  if (name == kColorName) return SetColor(c);
  for (auto& [n, v] : colors_)
    if (n == name) {
      v = c;
      Touch();
      return;
    }
  colors_.emplace_back(std::string(name), c);
  Touch();
}

// A highlight or shadow that was never set gives its default; other unknown names give white.
engine::Color Material::GetColor(std::string_view name) const {
  if (name == kColorName) return color_;
  for (const auto& [n, v] : colors_)
    if (n == name) return v;
  if (name == kHighlightName) return kDefaultHighlight;
  if (name == kShadowName) return kDefaultShadow;
  return {1, 1, 1, 1};
}

bool Material::HasProperty(std::string_view name) const {
  if (name == kColorName || name == kHighlightName || name == kShadowName) return true;
  for (const auto& [n, v] : colors_)
    if (n == name) return true;
  return false;
}

uint64_t Material::StateHash() const {
  if (hashedVersion_ == version_) return hash_;
  uint64_t h = static_cast<uint64_t>(shader_) + 1;
  auto addColor = [&h](const engine::Color& c) {
    for (int i = 0; i < 4; ++i) h = Mix(h, Bits(c[i]));
  };
  addColor(color_);
  // Hashes the effective colours, so setting a default explicitly gives the same hash as leaving
  // it unset.
  addColor(GetColor(kHighlightName));
  addColor(GetColor(kShadowName));
  h = Mix(h, mainTexture_ ? mainTexture_->Id() : 0);
  hash_ = h;
  hashedVersion_ = version_;
  return h;
}

// Equal hashes can still be a collision; this comparison is exact.
bool Material::SameLook(const Material& o) const {
  return shader_ == o.shader_ && color_ == o.color_ && GetColor(kHighlightName) == o.GetColor(kHighlightName) &&
         GetColor(kShadowName) == o.GetColor(kShadowName) && mainTexture_ == o.mainTexture_;
}

}  // namespace engine
