#include "engine/core/Random.h"

#include "engine/core/RunState.h"

namespace engine {
namespace {
// Each run draws from its own generator, seeded when the run starts.
struct RandomState {
  std::mt19937 engine{12345u};
};
}  // namespace

std::mt19937& Random::Engine() { return RunLocal<RandomState>().engine; }

void Random::Seed(uint32_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits give an exact, platform-independent float in [0, 1].
  const float u = static_cast<float>(Engine()() >> 8) / static_cast<float>((1u << 24) - 1);
  return minInclusive + (maxInclusive - minInclusive) * u;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
