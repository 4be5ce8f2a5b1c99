/*
 * Builds each of the two shared materials on first use and hands out that same pointer ever after.
 */
#include "engine/ui/UiMaterial.h"

namespace engine {

const UiMaterialPtr& UiMaterial::Default() {
  static const UiMaterialPtr m = std::make_shared<const UiMaterial>("Default UI", Effect::None);
  return m;
}

const UiMaterialPtr& UiMaterial::Grayscale() {
  static const UiMaterialPtr m = std::make_shared<const UiMaterial>("Grayscale", Effect::Grayscale);
  return m;
}

}  // namespace engine
