#pragma once
// Small angle helpers.

namespace Kelvana {

class MathUtils {
 public:
  /// The angle brought into [0, 360] by whole turns: -30 gives 330, 725 gives 5. 360 itself and
  /// any positive whole number of turns give 360; 0 and negative whole turns give 0. Angles that
  /// are not finite give NaN.
  static float Clamp360(float angle);
};

}  // namespace Kelvana
