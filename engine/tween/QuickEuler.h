#pragma once
// Rotation of Euler angles, as math::Euler (about z, then x, then y) but without six library
// calls of sin and cos: one polynomial sine and cosine per half-angle, no branches, so a block of
// rotation tweens evaluates in a tight loop. Accurate to a few float ulps for the angles tweens
// use (up to tens of thousands of degrees).

#include <cstddef>

#include "engine/math/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace engine {

/// Sine and cosine of `a` radians.
inline void QuickSinCos(float a, float& s, float& c) {
  // Nearest multiple of pi/2 (the 1.5·2^23 trick rounds to nearest, ties to even), then the
  // remainder in two parts so it keeps its precision.
  constexpr float kRound = 12582912.0f;
  const float q = (a * 0.636619772f + kRound) - kRound;
  const float r = (a - q * 1.57079637050628662109375f) - q * -4.37113900018624283e-8f;
  const float z = r * r;
  const float sr = r + r * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
  const float cr =
      1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
  const int quadrant = static_cast<int>(q) & 3;
  const bool swap = quadrant & 1;
  const float sv = swap ? cr : sr;
  const float cv = swap ? sr : cr;
  s = (quadrant & 2) ? -sv : sv;
  c = ((quadrant + 1) & 2) ? -cv : cv;
}

#if defined(__SSE2__)
/// Sine and cosine of four angles at once, the same way as QuickSinCos.
inline void QuickSinCos4(__m128 a, __m128& s, __m128& c) {
  const __m128 kRound = _mm_set1_ps(12582912.0f);
  const __m128 q = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(0.636619772f)), kRound), kRound);
  const __m128 r = _mm_sub_ps(_mm_sub_ps(a, _mm_mul_ps(q, _mm_set1_ps(1.57079637050628662109375f))),
                              _mm_mul_ps(q, _mm_set1_ps(-4.37113900018624283e-8f)));
  const __m128 z = _mm_mul_ps(r, r);
  __m128 ps = _mm_add_ps(_mm_set1_ps(8.3321608736e-3f), _mm_mul_ps(z, _mm_set1_ps(-1.9515295891e-4f)));
  ps = _mm_add_ps(_mm_set1_ps(-1.6666654611e-1f), _mm_mul_ps(z, ps));
  const __m128 sr = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(r, z), ps));
  __m128 pc = _mm_add_ps(_mm_set1_ps(-1.388731625493765e-3f), _mm_mul_ps(z, _mm_set1_ps(2.443315711809948e-5f)));
  pc = _mm_add_ps(_mm_set1_ps(4.166664568298827e-2f), _mm_mul_ps(z, pc));
  const __m128 cr = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(0.5f), z)),
                               _mm_mul_ps(_mm_mul_ps(z, z), pc));
  const __m128i quadrant = _mm_cvttps_epi32(q);  // q is whole already
  const __m128 swap = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(quadrant, _mm_set1_epi32(1)),
                                                       _mm_set1_epi32(1)));
  const __m128 sv = _mm_or_ps(_mm_and_ps(swap, cr), _mm_andnot_ps(swap, sr));
  const __m128 cv = _mm_or_ps(_mm_and_ps(swap, sr), _mm_andnot_ps(swap, cr));
  // The sign bit from bit 1 of the quadrant (sine) and of the quadrant + 1 (cosine).
  const __m128 sineSign = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(quadrant, _mm_set1_epi32(2)), 30));
  const __m128 cosineSign = _mm_castsi128_ps(
      _mm_slli_epi32(_mm_and_si128(_mm_add_epi32(quadrant, _mm_set1_epi32(1)), _mm_set1_epi32(2)), 30));
  s = _mm_xor_ps(sv, sineSign);
  c = _mm_xor_ps(cv, cosineSign);
}
#endif

/// The rotation math::Euler(degrees) gives.
inline Quaternion QuickEuler(const Vector3& degrees) {
  constexpr float kHalf = 0.5f * math::Deg2Rad;
  float sx, cx, sy, cy, sz, cz;
#if defined(__SSE2__)
  const __m128 half = _mm_mul_ps(_mm_set_ps(0.0f, degrees.z, degrees.y, degrees.x), _mm_set1_ps(kHalf));
  __m128 s4, c4;
  QuickSinCos4(half, s4, c4);
  alignas(16) float sines[4], cosines[4];
  _mm_store_ps(sines, s4);
  _mm_store_ps(cosines, c4);
  sx = sines[0], sy = sines[1], sz = sines[2];
  cx = cosines[0], cy = cosines[1], cz = cosines[2];
#else
  QuickSinCos(degrees.x * kHalf, sx, cx);
  QuickSinCos(degrees.y * kHalf, sy, cy);
  QuickSinCos(degrees.z * kHalf, sz, cz);
#endif
  // qy · qx · qz multiplied out.
  return Quaternion(cy * cx * cz + sy * sx * sz, cz * cy * sx + cx * sy * sz, cz * cx * sy - cy * sx * sz,
                    cy * cx * sz - cz * sy * sx);
}

/// QuickEuler of `n` rotations at once: `degrees` holds three angles per rotation, `wxyz` gets
/// four numbers per rotation (w, x, y, z). Four rotations share each vector of sines.
inline void QuickEulerBlock(const float* __restrict degrees, float* __restrict wxyz, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  constexpr float kHalf = 0.5f * math::Deg2Rad;
  const __m128 half = _mm_set1_ps(kHalf);
  for (; i + 4 <= n; i += 4) {
    const float* d = degrees + i * 3;
    __m128 sx, cx, sy, cy, sz, cz;
    QuickSinCos4(_mm_mul_ps(_mm_setr_ps(d[0], d[3], d[6], d[9]), half), sx, cx);
    QuickSinCos4(_mm_mul_ps(_mm_setr_ps(d[1], d[4], d[7], d[10]), half), sy, cy);
    QuickSinCos4(_mm_mul_ps(_mm_setr_ps(d[2], d[5], d[8], d[11]), half), sz, cz);
    // qy · qx · qz multiplied out, as QuickEuler.
    const __m128 cycx = _mm_mul_ps(cy, cx), sysx = _mm_mul_ps(sy, sx);
    const __m128 cysx = _mm_mul_ps(cy, sx), sycx = _mm_mul_ps(sy, cx);
    __m128 w = _mm_add_ps(_mm_mul_ps(cycx, cz), _mm_mul_ps(sysx, sz));
    __m128 x = _mm_add_ps(_mm_mul_ps(cysx, cz), _mm_mul_ps(sycx, sz));
    __m128 y = _mm_sub_ps(_mm_mul_ps(sycx, cz), _mm_mul_ps(cysx, sz));
    __m128 z = _mm_sub_ps(_mm_mul_ps(cycx, sz), _mm_mul_ps(sysx, cz));
    _MM_TRANSPOSE4_PS(w, x, y, z);
    _mm_storeu_ps(wxyz + i * 4, w);
    _mm_storeu_ps(wxyz + i * 4 + 4, x);
    _mm_storeu_ps(wxyz + i * 4 + 8, y);
    _mm_storeu_ps(wxyz + i * 4 + 12, z);
  }
#endif
  for (; i < n; ++i) {
    const Quaternion q = QuickEuler(Vector3(degrees[i * 3], degrees[i * 3 + 1], degrees[i * 3 + 2]));
    wxyz[i * 4] = q.w;
    wxyz[i * 4 + 1] = q.x;
    wxyz[i * 4 + 2] = q.y;
    wxyz[i * 4 + 3] = q.z;
  }
}

}  // namespace engine
