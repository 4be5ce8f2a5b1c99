#include "game/runner/TrackPieces.h"

// Comes with the track pieces.
void Collect2048::Anim2048(engine::Transform*, std::function<void()>, float) {}
// Comes with the track pieces.
void Collect2048::ChangeTo2048(engine::Transform*) {}
// Comes with the track pieces.
void EffectMerge::Init(const engine::Vector4&) {}
