#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "processor/dsp/StereoFloat.h"

namespace Lumvex::dsp
{

/** Inline versions of the two library functions the sample loop needs, so the hot path pays no
    call, no frexp/ldexp round trip and, for tanh, works on both channels at once.
*/
struct FastMath
{
#if TAMBRIX_STEREO_FLOAT_SSE
    // Each constant twice, defined out of line so the compiler loads it as one packed operand
    // instead of rebuilding the pair from a scalar every time.
    alignas (16) static const double tanhConstants[24][2];
#endif

    /** The C library's single-precision cube root, step for step (frexp reduction, the same
        quadratic seed, one double-precision Halley step and the same table of 2^(k/3)), so it
        returns the identical float. Only positive normal inputs take the inline path. */
    static float cbrt (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));

        const auto biasedExponent = (int) (bits >> 23);

        if (biasedExponent == 0 || biasedExponent >= 255)   // zero, subnormal, negative, inf or NaN
            return std::cbrt (x);

        const auto exponent = biasedExponent - 126;
        const auto mantissaBits = (bits & 0x007fffffu) | (126u << 23);
        float xm;
        std::memcpy (&xm, &mantissaBits, sizeof (xm));

        static constexpr double factor[5] = { 1.0 / 1.5874010519681994748, 1.0 / 1.2599210498948731648, 1.0,
                                              1.2599210498948731648, 1.5874010519681994748 };

        const auto u = (float) (0.492659620528969547 + (0.697570460207922770 - 0.191502161678719066 * xm) * xm);
        const auto t2 = u * u * u;
        const auto ym = (float) (u * (t2 + 2.0 * xm) / (2.0 * t2 + xm) * factor[2 + exponent % 3]);

        // ldexp by a whole power of two: exact while the result stays normal, which it does here.
        const auto scaleBits = (std::uint32_t) (127 + exponent / 3) << 23;
        float scale;
        std::memcpy (&scale, &scaleBits, sizeof (scale));
        return ym * scale;
    }

#if TAMBRIX_STEREO_FLOAT_SSE
    /** cbrt of lanes 0 and 1 with exactly the arithmetic of cbrt() above, for positive normal
        inputs of at least 0.5 (other lanes give meaningless values that the caller discards). */
    TAMBRIX_ALWAYS_INLINE static __m128 cbrtOfAtLeastHalf (__m128 x) noexcept
    {
        const auto bits = _mm_castps_si128 (x);
        const auto exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126));
        const auto xm = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                                        _mm_set1_epi32 (126 << 23)));

        // exponent / 3 and exponent % 3 for 0 <= exponent < 256, by multiplication.
        const auto third = _mm_srli_epi32 (_mm_mullo_epi16 (exponent, _mm_set1_epi32 (171)), 9);
        const auto remainder = _mm_sub_epi32 (exponent, _mm_add_epi32 (third, _mm_add_epi32 (third, third)));

        const auto c = [] (int index) { return _mm_load_pd (cbrtConstants[index]); };
        const auto xmD = _mm_cvtps_pd (xm);
        const auto u = _mm_cvtpd_ps (_mm_add_pd (c (0), _mm_mul_pd (_mm_sub_pd (c (1), _mm_mul_pd (c (2), xmD)), xmD)));
        const auto t2 = _mm_mul_ps (_mm_mul_ps (u, u), u);
        const auto uD = _mm_cvtps_pd (u);
        const auto t2D = _mm_cvtps_pd (t2);
        const auto two = c (3);

        const auto remainderD = _mm_cvtepi32_pd (remainder);
        const auto isOne = _mm_cmpeq_pd (remainderD, c (4));
        const auto isTwo = _mm_cmpeq_pd (remainderD, two);
        const auto factor = _mm_or_pd (_mm_or_pd (_mm_and_pd (isOne, c (5)), _mm_and_pd (isTwo, c (6))),
                                       _mm_andnot_pd (_mm_or_pd (isOne, isTwo), c (4)));

        const auto ym = _mm_cvtpd_ps (_mm_mul_pd (_mm_div_pd (_mm_mul_pd (uD, _mm_add_pd (t2D, _mm_mul_pd (two, xmD))),
                                                              _mm_add_pd (_mm_mul_pd (two, t2D), xmD)),
                                                  factor));

        const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (third, _mm_set1_epi32 (127)), 23));
        return _mm_mul_ps (ym, scale);
    }

    alignas (16) static const double cbrtConstants[7][2];
#endif

    /** tanh of both lanes, evaluated in double precision and rounded once to float, so the
        result is the correctly rounded tanh in all but the rarest cases (within one float step
        of the C library's, which is not correctly rounded). */
    TAMBRIX_ALWAYS_INLINE static StereoFloat tanh (StereoFloat x) noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto c = [] (int index) { return _mm_load_pd (tanhConstants[index]); };

        const auto y = _mm_cvtps_pd (x.v);
        const auto signMask = c (0);
        const auto sign = _mm_and_pd (y, signMask);
        const auto t = _mm_min_pd (_mm_andnot_pd (signMask, y), c (1));   // tanh is 1 in float long before 20

        // Near zero: the odd Taylor series, exact to double precision for t < 1/16.
        const auto t2 = _mm_mul_pd (t, t);
        auto series = c (2);

        for (int i = 3; i <= 6; ++i)
            series = _mm_add_pd (_mm_mul_pd (series, t2), c (i));

        const auto small = _mm_add_pd (t, _mm_mul_pd (_mm_mul_pd (t, t2), series));

        // Elsewhere: (e - 1) / (e + 1) with e = exp (2t) = 2^k exp (r), |r| <= ln2 / 2.
        const auto z = _mm_add_pd (t, t);
        const auto shifter = c (7);    // 1.5 x 2^52: adding it rounds to a whole number held in the low bits
        const auto kShifted = _mm_add_pd (_mm_mul_pd (z, c (8)), shifter);
        const auto k = _mm_sub_pd (kShifted, shifter);
        const auto r = _mm_sub_pd (_mm_sub_pd (z, _mm_mul_pd (k, c (9))), _mm_mul_pd (k, c (10)));

        // exp (r) by its Taylor series to r^11 (relative error below 1e-14 on the reduced range).
        auto p = c (11);

        for (int i = 12; i <= 22; ++i)
            p = _mm_add_pd (_mm_mul_pd (p, r), c (i));

        // Scale by 2^k: k sits in the low mantissa bits of kShifted; move it into the exponent.
        const auto kBits = _mm_sub_epi64 (_mm_castpd_si128 (kShifted), _mm_castpd_si128 (shifter));
        const auto e = _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (p), _mm_slli_epi64 (kBits, 52)));

        const auto one = c (22);
        const auto large = _mm_div_pd (_mm_sub_pd (e, one), _mm_add_pd (e, one));

        const auto useSmall = _mm_cmplt_pd (t, c (23));
        const auto magnitude = _mm_or_pd (_mm_and_pd (useSmall, small), _mm_andnot_pd (useSmall, large));
        return { _mm_cvtpd_ps (_mm_or_pd (magnitude, sign)) };
#else
        return StereoFloat::of ((float) std::tanh ((double) x.l), (float) std::tanh ((double) x.r));
#endif
    }
};

} // namespace Lumvex::dsp
