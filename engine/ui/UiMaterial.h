#pragma once
// How an image is drawn over its colour: as it is, or drained of colour. Images share materials
// and swap them at run time (a switch shows its off state in grey); an image without one draws
// as it is.

#include <memory>
#include <string>

namespace engine {

class UiMaterial;
using UiMaterialPtr = std::shared_ptr<const UiMaterial>;

class UiMaterial {
 public:
  enum class Effect { None, Grayscale };

  UiMaterial(std::string name, Effect effect) : name_(std::move(name)), effect_(effect) {}

  /// The plain look, shared.
  static const UiMaterialPtr& Default();
  /// The grey look: every colour becomes its luminance, alpha kept.
  static const UiMaterialPtr& Grayscale();

  const std::string& Name() const { return name_; }
  Effect GetEffect() const { return effect_; }

 private:
  std::string name_;
  Effect effect_;
};

}  // namespace engine
