#pragma once
// What every piece that stops shots does with a bullet that reaches it: a hit puff where the
// bullet is, in the bullet's colour, and the bullet back to its pool.

namespace engine {
class Collider;
}
class Bullet;

/// The bullet behind `other` when it is a bullet still in flight; null otherwise. A bullet that an
/// earlier receiver took back in the same step is no longer in flight, so a shot hits one piece.
Bullet* IncomingShot(engine::Collider* other);

/// Shows the hit effect where `bullet` is, tinted like it, and returns the bullet to its pool.
void AbsorbShot(Bullet& bullet);
