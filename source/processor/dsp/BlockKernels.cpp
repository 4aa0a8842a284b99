/*
 * Implements the block kernels (saturation, compressor gain targets and limiter gain targets) in
 * two forms, a baseline and an AVX2 form, and hands them out as function tables. best() returns
 * the AVX2 table when the build contains it and the processor reports AVX2, and otherwise returns
 * the baseline table. Every kernel reads interleaved left/right float pairs. The target kernels
 * write one four-float row per frame with _mm_store_ps, so the rows buffer must be 16-byte
 * aligned. The AVX2 kernels work two frames per step and pass an odd last frame to the baseline
 * kernel, so both tables give the same results.
 */
#include "processor/dsp/BlockKernels.h"
#include "processor/dsp/FastMath.h"

#if TAMBRIX_STEREO_FLOAT_SSE && (defined (__GNUC__) || defined (__clang__))
 #include <immintrin.h>
 // The AVX2 code relies on GCC/Clang target attributes and __builtin_cpu_supports, so it is
 // compiled only with those compilers and only on the SSE path.
 #define TAMBRIX_BLOCK_KERNELS_AVX2 1
#else
 // Without AVX2 code, avx2() always returns nullptr and best() falls back to the baseline.
 #define TAMBRIX_BLOCK_KERNELS_AVX2 0
#endif

namespace Lumvex::dsp
{

namespace
{
    // Saturation skips a frame whose engaged amount is at or below this value, and the frame keeps
    // its input samples.
    constexpr float engagedFloor = 1.0e-6f;
    // Input gain applied before tanh in both saturation kernels.
    constexpr float saturationDrive = 1.8f;

#if TAMBRIX_STEREO_FLOAT_SSE
    // Largest finite float. A square that compares greater than this has overflowed to infinity.
    constexpr float largestFloat = 3.40282347e+38f;

    /** The compressor targets of one frame ([left, right, 0, 0]) as a row [left, right, linked, linked]. */
    TAMBRIX_ALWAYS_INLINE __m128 compressorTargetRow (__m128 x, __m128 threshold, __m128 inverseThreshold) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        // Clears the sign bit, which gives |x| in every lane.
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        const auto level = _mm_max_ps (magnitude, _mm_set1_ps (1.0e-12f));   // NaN gives the floor
        // Lanes at or below the threshold take a target of 1, so cbrtOfAtLeastHalf only matters
        // where ratio > 1 and squared > 1, which satisfies its input rule. Other lanes are
        // discarded.
        const auto above = _mm_cmpgt_ps (level, threshold);
        const auto ratio = _mm_mul_ps (level, inverseThreshold);
        const auto squared = _mm_mul_ps (ratio, ratio);

        // An overflowing square has an infinite cube root: its target is 0.
        const auto overflow = _mm_cmpgt_ps (squared, _mm_set1_ps (largestFloat));
        // 1 / cbrt(ratio²) = ratio^(-2/3), clamped to [0, 1]. For example, threshold 0.5 and level
        // 1 give ratio 2, squared 4, cube root about 1.587, and a target of about 0.63.
        const auto computed = _mm_min_ps (_mm_max_ps (_mm_div_ps (one, FastMath::cbrtOfAtLeastHalf (squared)), _mm_setzero_ps()), one);
        // Bitwise select: above lanes take the computed target, or 0 where the square overflowed,
        // and the rest take 1.
        const auto targets = _mm_or_ps (_mm_and_ps (above, _mm_andnot_ps (overflow, computed)), _mm_andnot_ps (above, one));

        // The shuffle moves the right magnitude into lane 0, so only lane 0 holds the
        // left-versus-right test. On a tie the test is false and the right channel's target wins.
        const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (0, 0, 0, 1)));
        const auto swappedTargets = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (0, 0, 0, 1));
        const auto linkedTarget = _mm_or_ps (_mm_and_ps (leftLouder, targets), _mm_andnot_ps (leftLouder, swappedTargets));
        // Lanes 0 and 1 come from targets and lanes 2 and 3 both take lane 0 of linkedTarget,
        // giving the row [left, right, linked, linked].
        return _mm_shuffle_ps (targets, linkedTarget, _MM_SHUFFLE (0, 0, 1, 0));
    }

    /** FastMath::cbrtOfAtLeastHalf on all four lanes: the integer work once for four lanes,
        the double-precision work once per half. */
    TAMBRIX_ALWAYS_INLINE __m128 cbrtFourLanesBaseline (__m128 x) noexcept
    {
        const auto bits = _mm_castps_si128 (x);
        // Exponent e with x = xm · 2^e and xm in [0.5, 1), the same frexp reduction as the scalar
        // cbrt. For x ≥ 0.5, e is never negative.
        const auto exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126));
        const auto xm = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                                        _mm_set1_epi32 (126 << 23)));

        // Multiplying by 171 and shifting right by 9 is about e/3, and 255 · 171 = 43605 still
        // fits a 16-bit product. For e = 7: 7 · 171 = 1197, and 1197 >> 9 = 2, so the remainder is
        // 1.
        const auto third = _mm_srli_epi32 (_mm_mullo_epi16 (exponent, _mm_set1_epi32 (171)), 9);
        const auto remainder = _mm_sub_epi32 (exponent, _mm_add_epi32 (third, _mm_add_epi32 (third, third)));

        // Lanes 0 and 1 of xmHalf and remainderHalf; the result in lanes 0 and 1.
        const auto half = [] (__m128 xmHalf, __m128i remainderHalf)
        {
            const auto c = [] (int index) { return _mm_load_pd (FastMath::cbrtConstants[index]); };
            const auto xmD = _mm_cvtps_pd (xmHalf);
            const auto u = _mm_cvtpd_ps (_mm_add_pd (c (0), _mm_mul_pd (_mm_sub_pd (c (1), _mm_mul_pd (c (2), xmD)), xmD)));
            // The cube of the seed is taken in float, as the scalar code computes u * u * u in
            // float.
            const auto t2 = _mm_mul_ps (_mm_mul_ps (u, u), u);
            const auto uD = _mm_cvtps_pd (u);
            const auto t2D = _mm_cvtps_pd (t2);
            const auto two = c (3);

            const auto remainderD = _mm_cvtepi32_pd (remainderHalf);
            const auto isOne = _mm_cmpeq_pd (remainderD, c (4));
            const auto isTwo = _mm_cmpeq_pd (remainderD, two);
            // Remainders 1 and 2 pick c(5) and c(6). Any other remainder picks c(4), the constant
            // the remainder is compared with to detect one.
            const auto factor = _mm_or_pd (_mm_or_pd (_mm_and_pd (isOne, c (5)), _mm_and_pd (isTwo, c (6))),
                                           _mm_andnot_pd (_mm_or_pd (isOne, isTwo), c (4)));

            // One Halley step on the mantissa, then the 2^(remainder/3) factor, rounded once to
            // float.
            return _mm_cvtpd_ps (_mm_mul_pd (_mm_div_pd (_mm_mul_pd (uD, _mm_add_pd (t2D, _mm_mul_pd (two, xmD))),
                                                         _mm_add_pd (_mm_mul_pd (two, t2D), xmD)),
                                             factor));
        };

        // movehl brings lanes 2–3 of xm down, and the epi32 shuffle does the same for the
        // remainders. movelh places the second half's results back into lanes 2–3.
        const auto ym = _mm_movelh_ps (half (xm, remainder),
                                       half (_mm_movehl_ps (xm, xm), _mm_shuffle_epi32 (remainder, _MM_SHUFFLE (3, 2, 3, 2))));
        // Builds 2^third directly as float exponent bits, so the final scaling is one exact
        // multiplication.
        const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (third, _mm_set1_epi32 (127)), 23));
        return _mm_mul_ps (ym, scale);
    }

    /** The limiter targets of two frames ([l0, r0, l1, r1]) as two rows. */
    TAMBRIX_ALWAYS_INLINE void limiterTargetRows (__m128 x, __m128 threshold, float* rows) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        const auto above = _mm_cmpgt_ps (magnitude, threshold);
        // threshold / |x| above the threshold, 1 elsewhere. A zero sample never exceeds a positive
        // threshold, so it is never divided by.
        const auto targets = _mm_or_ps (_mm_and_ps (above, _mm_div_ps (threshold, magnitude)), _mm_andnot_ps (above, one));

        // The (2, 3, 0, 1) shuffle swaps each left lane with its right partner, so every lane
        // compares its channel with the other channel of the same frame.
        const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (2, 3, 0, 1)));
        const auto swappedTargets = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (2, 3, 0, 1));
        const auto linkedTargets = _mm_or_ps (_mm_and_ps (leftLouder, targets), _mm_andnot_ps (leftLouder, swappedTargets));
        // First frame's row: lanes 0–1 of targets, then lane 0 of linkedTargets twice.
        _mm_store_ps (rows, _mm_shuffle_ps (targets, linkedTargets, _MM_SHUFFLE (0, 0, 1, 0)));
        // Second frame's row: lanes 2–3 of targets, then lane 2 of linkedTargets twice.
        _mm_store_ps (rows + 4, _mm_shuffle_ps (targets, linkedTargets, _MM_SHUFFLE (2, 2, 3, 2)));
    }
#endif

    //==============================================================================
    // The baseline: one frame at a time with the two-lane code the per-frame loop used.

    void saturateBaseline (float* pairs, int numFrames, const float* engaged) noexcept
    {
        // With engaged null every frame is saturated. Otherwise a frame at or below engagedFloor
        // is left unwritten.
        for (int i = 0; i < numFrames; ++i)
            if (engaged == nullptr || engaged[i] > engagedFloor)
                FastMath::tanh (StereoFloat::load (pairs + 2 * i) * StereoFloat::both (saturationDrive)).store (pairs + 2 * i);
    }

    void compressorTargetsBaseline (const float* pairs, float* rows, int numFrames, float threshold, float inverseThreshold) noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto thresholdV = _mm_set1_ps (threshold);
        const auto inverseV = _mm_set1_ps (inverseThreshold);

        const auto one = _mm_set1_ps (1.0f);
        int i = 0;

        // Two frames per step (the same steps as compressorTargetRow, lane for lane).
        for (; i + 2 <= numFrames; i += 2)
        {
            // The pairs input can be unaligned. Only the rows output needs 16-byte alignment.
            const auto x = _mm_loadu_ps (pairs + 2 * i);
            const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
            const auto level = _mm_max_ps (magnitude, _mm_set1_ps (1.0e-12f));
            const auto above = _mm_cmpgt_ps (level, thresholdV);
            const auto ratio = _mm_mul_ps (level, inverseV);
            const auto squared = _mm_mul_ps (ratio, ratio);

            const auto overflow = _mm_cmpgt_ps (squared, _mm_set1_ps (largestFloat));
            // All four lanes hold real frames here, so the four-lane cube root is used instead of
            // the two-lane cbrtOfAtLeastHalf.
            const auto computed = _mm_min_ps (_mm_max_ps (_mm_div_ps (one, cbrtFourLanesBaseline (squared)), _mm_setzero_ps()), one);
            const auto targets = _mm_or_ps (_mm_and_ps (above, _mm_andnot_ps (overflow, computed)), _mm_andnot_ps (above, one));

            const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (2, 3, 0, 1)));
            const auto swappedTargets = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (2, 3, 0, 1));
            const auto linkedTargets = _mm_or_ps (_mm_and_ps (leftLouder, targets), _mm_andnot_ps (leftLouder, swappedTargets));
            _mm_store_ps (rows + 4 * i, _mm_shuffle_ps (targets, linkedTargets, _MM_SHUFFLE (0, 0, 1, 0)));
            _mm_store_ps (rows + 4 * i + 4, _mm_shuffle_ps (targets, linkedTargets, _MM_SHUFFLE (2, 2, 3, 2)));
        }

        // Runs at most once: the single frame left over when numFrames is odd.
        for (; i < numFrames; ++i)
            _mm_store_ps (rows + 4 * i, compressorTargetRow (StereoFloat::load (pairs + 2 * i).v, thresholdV, inverseV));
#else
        const auto target = [=] (float magnitude)
        {
            // Same floor as the SSE path. A NaN magnitude fails the comparison, takes the floor,
            // and gets target 1.
            const auto level = magnitude > 1.0e-12f ? magnitude : 1.0e-12f;

            if (level <= threshold)
                return 1.0f;

            const auto ratio = level * inverseThreshold;
            // An overflowing ratio² makes cbrt infinite, so t becomes 0, matching the SSE overflow
            // case.
            const auto t = 1.0f / FastMath::cbrt (ratio * ratio);
            return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        };

        for (int i = 0; i < numFrames; ++i)
        {
            const auto magnitudeL = std::abs (pairs[2 * i]), magnitudeR = std::abs (pairs[2 * i + 1]);
            const auto targetL = target (magnitudeL), targetR = target (magnitudeR);
            // Ties take the right channel's target, as in the vector code.
            const auto linked = magnitudeL > magnitudeR ? targetL : targetR;
            rows[4 * i] = targetL;
            rows[4 * i + 1] = targetR;
            rows[4 * i + 2] = rows[4 * i + 3] = linked;
        }
#endif
    }

    void limiterTargetsBaseline (const float* pairs, float* rows, int numFrames, float threshold) noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto thresholdV = _mm_set1_ps (threshold);
        int i = 0;

        for (; i + 2 <= numFrames; i += 2)
            limiterTargetRows (_mm_loadu_ps (pairs + 2 * i), thresholdV, rows + 4 * i);

        if (i < numFrames)
        {
            // limiterTargetRows always writes eight floats. A local buffer takes them, and only
            // the first row is copied, so nothing past numFrames rows is written.
            alignas (16) float last[8];
            limiterTargetRows (StereoFloat::load (pairs + 2 * i).v, thresholdV, last);
            _mm_store_ps (rows + 4 * i, _mm_load_ps (last));
        }
#else
        const auto target = [=] (float magnitude) { return magnitude > threshold ? threshold / magnitude : 1.0f; };

        for (int i = 0; i < numFrames; ++i)
        {
            const auto magnitudeL = std::abs (pairs[2 * i]), magnitudeR = std::abs (pairs[2 * i + 1]);
            const auto targetL = target (magnitudeL), targetR = target (magnitudeR);
            const auto linked = magnitudeL > magnitudeR ? targetL : targetR;
            rows[4 * i] = targetL;
            rows[4 * i + 1] = targetR;
            rows[4 * i + 2] = rows[4 * i + 3] = linked;
        }
#endif
    }

    // Initialiser order follows Table: saturate, compressor targets, limiter targets, name.
    const BlockKernels::Table baselineTable { saturateBaseline, compressorTargetsBaseline, limiterTargetsBaseline, "baseline" };

    //==============================================================================
    // AVX2: two frames per step, the double-precision parts four lanes wide.
#if TAMBRIX_BLOCK_KERNELS_AVX2
 #define TAMBRIX_AVX2 __attribute__ ((target ("avx2")))

    // Broadcasts lane 0 of a constant pair to all four double lanes.
    TAMBRIX_AVX2 inline __m256d tanhConstant (int index) noexcept    { return _mm256_broadcast_sd (&FastMath::tanhConstants[index][0]); }
    TAMBRIX_AVX2 inline __m256d cbrtConstant (int index) noexcept    { return _mm256_broadcast_sd (&FastMath::cbrtConstants[index][0]); }

    /** FastMath::tanh, operation for operation, on four lanes. */
    TAMBRIX_AVX2 inline __m256d tanhFourLanes (__m256d y) noexcept
    {
        const auto signMask = tanhConstant (0);
        const auto sign = _mm256_and_pd (y, signMask);
        // Sign bit stripped and the magnitude capped, matching FastMath::tanh.
        const auto t = _mm256_min_pd (_mm256_andnot_pd (signMask, y), tanhConstant (1));

        const auto t2 = _mm256_mul_pd (t, t);
        auto series = tanhConstant (2);

        for (int i = 3; i <= 6; ++i)
            series = _mm256_add_pd (_mm256_mul_pd (series, t2), tanhConstant (i));

        // Odd Taylor series result, used below the switch-over point c(23).
        const auto small = _mm256_add_pd (t, _mm256_mul_pd (_mm256_mul_pd (t, t2), series));

        const auto z = _mm256_add_pd (t, t);
        const auto shifter = tanhConstant (7);
        // Adding the shifter rounds z · c(8) to a whole number k held in the low mantissa bits.
        const auto kShifted = _mm256_add_pd (_mm256_mul_pd (z, tanhConstant (8)), shifter);
        const auto k = _mm256_sub_pd (kShifted, shifter);
        // The reduction uses k times two constants in turn, as FastMath::tanh does.
        const auto r = _mm256_sub_pd (_mm256_sub_pd (z, _mm256_mul_pd (k, tanhConstant (9))), _mm256_mul_pd (k, tanhConstant (10)));

        auto p = tanhConstant (11);

        for (int i = 12; i <= 22; ++i)
            p = _mm256_add_pd (_mm256_mul_pd (p, r), tanhConstant (i));

        // Subtracting the shifter's bit pattern leaves k as a 64-bit integer.
        const auto kBits = _mm256_sub_epi64 (_mm256_castpd_si256 (kShifted), _mm256_castpd_si256 (shifter));
        // Adding k << 52 to the bits of p adds k to its exponent, which scales p by 2^k.
        const auto e = _mm256_castsi256_pd (_mm256_add_epi64 (_mm256_castpd_si256 (p), _mm256_slli_epi64 (kBits, 52)));

        const auto one = tanhConstant (22);
        const auto large = _mm256_div_pd (_mm256_sub_pd (e, one), _mm256_add_pd (e, one));

        // Per-lane choice between the series and the exp-based form.
        const auto useSmall = _mm256_cmp_pd (t, tanhConstant (23), _CMP_LT_OS);
        const auto magnitude = _mm256_or_pd (_mm256_and_pd (useSmall, small), _mm256_andnot_pd (useSmall, large));
        return _mm256_or_pd (magnitude, sign);
    }

    /** FastMath::cbrtOfAtLeastHalf, operation for operation, on four lanes. */
    TAMBRIX_AVX2 inline __m128 cbrtFourLanes (__m128 x) noexcept
    {
        const auto bits = _mm_castps_si128 (x);
        const auto exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126));
        const auto xm = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                                        _mm_set1_epi32 (126 << 23)));

        const auto third = _mm_srli_epi32 (_mm_mullo_epi16 (exponent, _mm_set1_epi32 (171)), 9);
        const auto remainder = _mm_sub_epi32 (exponent, _mm_add_epi32 (third, _mm_add_epi32 (third, third)));

        // All four lanes convert into one 256-bit double register, so this needs no split into
        // halves, unlike cbrtFourLanesBaseline.
        const auto xmD = _mm256_cvtps_pd (xm);
        const auto u = _mm256_cvtpd_ps (_mm256_add_pd (cbrtConstant (0), _mm256_mul_pd (_mm256_sub_pd (cbrtConstant (1), _mm256_mul_pd (cbrtConstant (2), xmD)), xmD)));
        const auto t2 = _mm_mul_ps (_mm_mul_ps (u, u), u);
        const auto uD = _mm256_cvtps_pd (u);
        const auto t2D = _mm256_cvtps_pd (t2);
        const auto two = cbrtConstant (3);

        // Remainders become doubles so factor selection uses the same double comparisons as the
        // SSE form.
        const auto remainderD = _mm256_cvtepi32_pd (remainder);
        const auto isOne = _mm256_cmp_pd (remainderD, cbrtConstant (4), _CMP_EQ_OQ);
        const auto isTwo = _mm256_cmp_pd (remainderD, two, _CMP_EQ_OQ);
        const auto factor = _mm256_or_pd (_mm256_or_pd (_mm256_and_pd (isOne, cbrtConstant (5)), _mm256_and_pd (isTwo, cbrtConstant (6))),
                                          _mm256_andnot_pd (_mm256_or_pd (isOne, isTwo), cbrtConstant (4)));

        const auto ym = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_div_pd (_mm256_mul_pd (uD, _mm256_add_pd (t2D, _mm256_mul_pd (two, xmD))),
                                                                       _mm256_add_pd (_mm256_mul_pd (two, t2D), xmD)),
                                                        factor));

        const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (third, _mm_set1_epi32 (127)), 23));
        return _mm_mul_ps (ym, scale);
    }

    TAMBRIX_AVX2 void saturateAvx2 (float* pairs, int numFrames, const float* engaged) noexcept
    {
        const auto drive = _mm_set1_ps (saturationDrive);
        int i = 0;

        for (; i + 2 <= numFrames; i += 2)
        {
            const auto x = _mm_loadu_ps (pairs + 2 * i);
            // The drive is applied in float before widening to double, matching the baseline's
            // float multiply ahead of FastMath::tanh.
            auto y = _mm256_cvtpd_ps (tanhFourLanes (_mm256_cvtps_pd (_mm_mul_ps (x, drive))));

            if (engaged != nullptr)
            {
                // One 64-bit load reads the engaged amounts of frames i and i + 1.
                const auto amounts = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (engaged + i)));
                // unpacklo gives [e0, e0, e1, e1], so each frame's amount covers both of its
                // channels.
                const auto on = _mm_cmpgt_ps (_mm_unpacklo_ps (amounts, amounts), _mm_set1_ps (engagedFloor));
                // Frames not engaged keep their original samples x.
                y = _mm_or_ps (_mm_and_ps (on, y), _mm_andnot_ps (on, x));
            }

            _mm_storeu_ps (pairs + 2 * i, y);
        }

        // An odd last frame goes through the baseline. engaged is offset only when it is given.
        if (i < numFrames)
            saturateBaseline (pairs + 2 * i, numFrames - i, engaged != nullptr ? engaged + i : nullptr);
    }

    TAMBRIX_AVX2 void compressorTargetsAvx2 (const float* pairs, float* rows, int numFrames,
                                              float threshold, float inverseThreshold) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        const auto thresholdV = _mm_set1_ps (threshold);
        const auto inverseV = _mm_set1_ps (inverseThreshold);
        int i = 0;

        for (; i + 2 <= numFrames; i += 2)
        {
            const auto x = _mm_loadu_ps (pairs + 2 * i);
            const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
            const auto level = _mm_max_ps (magnitude, _mm_set1_ps (1.0e-12f));
            const auto above = _mm_cmpgt_ps (level, thresholdV);
            const auto ratio = _mm_mul_ps (level, inverseV);
            const auto squared = _mm_mul_ps (ratio, ratio);

            const auto overflow = _mm_cmpgt_ps (squared, _mm_set1_ps (largestFloat));
            // Same lane steps as the baseline loop, but with the AVX2 cube root.
            const auto computed = _mm_min_ps (_mm_max_ps (_mm_div_ps (one, cbrtFourLanes (squared)), _mm_setzero_ps()), one);
            const auto targets = _mm_or_ps (_mm_and_ps (above, _mm_andnot_ps (overflow, computed)), _mm_andnot_ps (above, one));

            const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (2, 3, 0, 1)));
            const auto swappedTargets = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (2, 3, 0, 1));
            const auto linkedTargets = _mm_or_ps (_mm_and_ps (leftLouder, targets), _mm_andnot_ps (leftLouder, swappedTargets));
            _mm_store_ps (rows + 4 * i, _mm_shuffle_ps (targets, linkedTargets, _MM_SHUFFLE (0, 0, 1, 0)));
            _mm_store_ps (rows + 4 * i + 4, _mm_shuffle_ps (targets, linkedTargets, _MM_SHUFFLE (2, 2, 3, 2)));
        }

        // The odd last frame falls back to the baseline kernel.
        if (i < numFrames)
            compressorTargetsBaseline (pairs + 2 * i, rows + 4 * i, numFrames - i, threshold, inverseThreshold);
    }

    TAMBRIX_AVX2 void limiterTargetsAvx2 (const float* pairs, float* rows, int numFrames, float threshold) noexcept
    {
        // Runs the baseline limiter unchanged, so both tables produce the same limiter output.
        limiterTargetsBaseline (pairs, rows, numFrames, threshold);
    }

    const BlockKernels::Table avx2Table { saturateAvx2, compressorTargetsAvx2, limiterTargetsAvx2, "avx2" };

    bool processorHasAvx2() noexcept
    {
        // __builtin_cpu_init fills the CPU feature data that __builtin_cpu_supports reads.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2");
    }
#endif
}

//==============================================================================
const BlockKernels::Table& BlockKernels::baseline() noexcept
{
    return baselineTable;
}

const BlockKernels::Table* BlockKernels::avx2() noexcept
{
#if TAMBRIX_BLOCK_KERNELS_AVX2
    // A function-local static, so the CPU check runs once, on the first call.
    static const bool available = processorHasAvx2();
    return available ? &avx2Table : nullptr;
#else
    return nullptr;
#endif
}

const BlockKernels::Table& BlockKernels::best() noexcept
{
    // Prefers AVX2 whenever avx2() returns a table.
    if (const auto* table = avx2())
        return *table;

    return baselineTable;
}

} // namespace Lumvex::dsp
