// Ease curves: their ends, the reference values the game's motions were tuned with, and the
// out-back overshoot that popups rely on.

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// Checks EvaluateEase as a plain function of ease, time and an optional overshoot, with no tween
// running. Each ease in the list is tested at both ends, a few are compared with fixed numbers,
// and out-back is sampled for its peak. An ease left out of this list goes without the end check.
const Ease kAllEases[] = {Ease::Linear,    Ease::InSine,   Ease::OutSine,   Ease::InOutSine, Ease::InQuad,
                          Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,
                          Ease::InBack,    Ease::OutBack,  Ease::InOutBack};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(Ease, MatchesReferenceValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The back rows mirror each other, out(t) = 1 - in(1 - t): InBack gives -0.064137 at 0.25, so
  // OutBack gives 1.064137 at 0.75.
  const Case cases[] = {
      {Ease::OutQuad, 0.25f, 0.4375f},   {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.75f, 0.9375f},
      {Ease::InBack, 0.25f, -0.064137f}, {Ease::InBack, 0.5f, -0.087698f}, {Ease::InBack, 0.75f, 0.18259f},
      {Ease::OutBack, 0.25f, 0.81741f},  {Ease::OutBack, 0.5f, 1.087697f}, {Ease::OutBack, 0.75f, 1.064137f},
      {Ease::Linear, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-5f);
  }
}

TEST(Ease, OutBackPeaksAtAboutOnePointOneNearFiftyEightPercent) {
  float peak = 0, peakT = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    const float v = EvaluateEase(Ease::OutBack, t);
    // The strict comparison keeps the first sample that reaches the peak.
    if (v > peak) peak = v, peakT = t;
  }
  EXPECT_NEAR(peak, 1.1f, 1e-3f);
  EXPECT_NEAR(peakT, 0.58f, 0.01f);
}

TEST(Ease, OvershootScalesTheBackCurves) {
  // Without overshoot the back curve is the plain cubic, 0.875 at half time.
  EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 0.0f), EvaluateEase(Ease::OutCubic, 0.5f), 1e-6f);
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.5f, 3.0f), EvaluateEase(Ease::OutBack, 0.5f));
}

}  // namespace
}  // namespace engine
