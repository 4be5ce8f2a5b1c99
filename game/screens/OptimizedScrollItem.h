#pragma once
// One pooled row of a recycling scroll view; subclasses fill it for the list entry it now shows.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace Kelvana {

class OptimizedScrollItem : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;

  engine::RectTransform* RectTransform() const;
  /// The item now shows list entry `index` (never its place in the pool).
  virtual void OnVisible(int index) { (void)index; }
};

}  // namespace Kelvana
