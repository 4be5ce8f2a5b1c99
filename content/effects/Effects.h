#pragma once
// The run's particle effects, each a template that plays once when it is created or activated:
// "HitEffect" (the pooled bullet hit, a puff the shooter's colour tints), "EffectMerge" (a ring
// of sparks where a fighter changes level), "DeathEffect" (debris where a fighter dies on or
// smashes a wall), "EffectBreak" (debris of a broken base) and "CoinEffect" (gold sparks over a fighter that picked up money).
//
// Effects that are created for one use destroy themselves when they have played; the pooled
// hit effect and the coin sparks on a fighter only deactivate, so they can play again.

namespace content {

/// Registers the effect templates. Safe to call more than once.
void RegisterEffects();

}  // namespace content
