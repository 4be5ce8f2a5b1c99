#pragma once
// Exact tests between two world-space collider shapes, used by the contact step after the broad
// phase has paired up boxes that overlap.

#include "engine/physics/Collider.h"

namespace engine::narrowphase {

struct Contact {
  Vector3 normal{0, 1, 0};  // unit, from the second shape towards the first (moves the first out)
  float separation = 0;     // negative while the shapes overlap, by about the depth
  Vector3 point{0, 0, 0};
};

/// Whether every number of the shape is finite (NaN and infinity come from broken poses).
bool IsFinite(const ColliderShape& s);

/// The world box around a shape.
Bounds ShapeBounds(const ColliderShape& s);
/// How far a box's or a sphere's world box reaches from its centre along each axis: that box is
/// the centre minus and plus this, exactly as ShapeBounds gives it. (A capsule's is not centred.)
Vector3 CentredReach(const ColliderShape& s);

/// Whether the shapes are closer than `margin` (0: overlapping). Fills `out` when they are.
/// Box pairs use the separating axes, so their separation is exact while they overlap and a lower
/// bound of the gap otherwise; that is all the margin needs.
bool Collide(const ColliderShape& first, const ColliderShape& second, float margin, Contact& out);
/// Collide's answer alone, for less (trigger pairs report no contact).
bool Touching(const ColliderShape& first, const ColliderShape& second, float margin);

/// Closest point of segment [a, b] to p.
Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);

}  // namespace engine::narrowphase
