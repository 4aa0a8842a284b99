#pragma once

#include "processor/dsp/BlockKernels.h"
#include "processor/dsp/FastMath.h"
#include "processor/dsp/LinearSmoother.h"

#include <array>
#include <cmath>

namespace Lumvex::dsp
{

/** The pedal's feed-forward compressor: 3:1 with a hard knee, detecting the instantaneous sample
    magnitude and smoothing only the gain. Sensitivity sets threshold and make-up; snap sets the
    attack and release times (and lowers the threshold above 50 %). In stereo it keeps a gain per
    channel and one linked gain (the louder channel decides) and blends them by the unlink amount.
*/
class PedalCompressor
{
public:
    enum GainIndex { leftGain = 0, rightGain = 1, linkedGain = 2 };

    /** Resets the gains to unity and makes the snap ramp jump; the coefficient cache survives. */
    void prepare (double sampleRate, float snapPercent) noexcept;

    void setSnapTarget (float snapPercent) noexcept     { snapAmount.setTargetValue (snapPercent); }
    LinearSmoother& getSnapAmount() noexcept            { return snapAmount; }

    /** Recomputes threshold, make-up and time constants when sensitivity (0..10), the snap
        ramp's current value or the rate changed since the last call. */
    void updateCoefficients (float sensitivity, float sampleRate) noexcept;

    /** The 3:1 gain for a sample magnitude: 1 at or below the threshold, (level / threshold)^(-2/3) above. */
    float computeTarget (float magnitude) const noexcept
    {
        const auto level = magnitude > 1.0e-12f ? magnitude : 1.0e-12f;

        if (level <= compThreshold)
            return 1.0f;

        const auto ratio = level * compInverseThreshold;
        const auto target = 1.0f / FastMath::cbrt (ratio * ratio);
        return target < 0.0f ? 0.0f : (target > 1.0f ? 1.0f : target);
    }

    /** Faster (attack) while more reduction is needed, slower (release) while the gain rises. */
    float smoothGain (float gain, float target) const noexcept
    {
        return gain > target ? oneMinusAttack * target + compAttackCoeff * gain
                             : oneMinusRelease * target + compReleaseCoeff * gain;
    }

    void processMono (float& left) noexcept
    {
        compGain[0] = smoothGain (compGain[0], computeTarget (std::abs (left)));
        left = left * compGain[0] * compMakeup;
    }

    /** u = 0: both channels take the linked gain; u = 1: each channel its own. */
    void processStereo (float& left, float& right, float unlink) noexcept
    {
        const auto magnitudeL = std::abs (left);
        const auto magnitudeR = std::abs (right);
        const auto targetL = computeTarget (magnitudeL);
        const auto targetR = computeTarget (magnitudeR);
        const auto targetLinked = magnitudeL > magnitudeR ? targetL : targetR;

        compGain[0] = smoothGain (compGain[0], targetL);
        compGain[1] = smoothGain (compGain[1], targetR);
        compGain[2] = smoothGain (compGain[2], targetLinked);

        const auto linked = 1.0f - unlink;
        left = compMakeup * left * (unlink * compGain[0] + linked * compGain[2]);
        right = compMakeup * right * (unlink * compGain[1] + linked * compGain[2]);
    }

    /** processStereo on both channels at once, with the same arithmetic per lane. */
    TAMBRIX_ALWAYS_INLINE StereoFloat processStereo (StereoFloat x, float unlink) noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v);
        const auto level = _mm_max_ps (magnitude, _mm_set1_ps (1.0e-12f));   // NaN gives the floor, as above
        const auto above = _mm_cmpgt_ps (level, packed.threshold);
        const auto ratio = _mm_mul_ps (level, packed.inverseThreshold);
        const auto squared = _mm_mul_ps (ratio, ratio);

        if (_mm_movemask_ps (_mm_and_ps (above, _mm_cmpgt_ps (squared, _mm_set1_ps (3.40282347e+38f)))) != 0)
        {
            // Absurd levels overflow the square: the library's path handles infinity.
            auto l = x.left(), r = x.right();
            processStereo (l, r, unlink);
            return StereoFloat::of (l, r);
        }

        const auto one = _mm_set1_ps (1.0f);
        const auto computed = _mm_min_ps (_mm_max_ps (_mm_div_ps (one, FastMath::cbrtOfAtLeastHalf (squared)), _mm_setzero_ps()), one);
        const auto targets = _mm_or_ps (_mm_and_ps (above, computed), _mm_andnot_ps (above, one));

        // The louder channel's target drives the linked gain.
        const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (0, 0, 0, 1)));
        const auto swappedTargets = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (0, 0, 0, 1));
        const auto linkedTarget = _mm_or_ps (_mm_and_ps (leftLouder, targets), _mm_andnot_ps (leftLouder, swappedTargets));
        const auto allTargets = _mm_shuffle_ps (targets, linkedTarget, _MM_SHUFFLE (0, 0, 1, 0));

        auto gains = _mm_load_ps (compGain.data());
        const auto falling = _mm_cmpgt_ps (gains, allTargets);
        const auto coefficient = _mm_or_ps (_mm_and_ps (falling, packed.attack), _mm_andnot_ps (falling, packed.release));
        const auto oneMinus = _mm_or_ps (_mm_and_ps (falling, packed.oneMinusAttack), _mm_andnot_ps (falling, packed.oneMinusRelease));
        gains = _mm_add_ps (_mm_mul_ps (oneMinus, allTargets), _mm_mul_ps (coefficient, gains));
        _mm_store_ps (compGain.data(), gains);

        const auto linked = _mm_shuffle_ps (gains, gains, _MM_SHUFFLE (2, 2, 2, 2));
        const auto channelGain = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (unlink), gains),
                                             _mm_mul_ps (_mm_set1_ps (1.0f - unlink), linked));
        return { _mm_mul_ps (_mm_mul_ps (packed.makeup, x.v), channelGain) };
#else
        auto l = x.left(), r = x.right();
        processStereo (l, r, unlink);
        return StereoFloat::of (l, r);
#endif
    }

    //==============================================================================
    // The same steps split in two, for a loop over a whole block: the targets depend on the
    // signal alone and are computed for all frames first (BlockKernels); only the gain
    // smoothing feeds back, so the per-frame loop is left with that and the gain itself.

    /** The left, right and linked gain (and a copy of the linked one), kept in a register by a block loop. */
#if TAMBRIX_STEREO_FLOAT_SSE
    using GainState = __m128;
    GainState loadGains() const noexcept                { return _mm_load_ps (compGain.data()); }
    void storeGains (GainState gains) noexcept          { _mm_store_ps (compGain.data(), gains); }
#else
    using GainState = std::array<float, 4>;
    GainState loadGains() const noexcept                { return compGain; }
    void storeGains (GainState gains) noexcept          { compGain = gains; }
#endif

    /** Every frame's targets as rows of four floats (left, right, linked, linked). */
    void computeTargets (const BlockKernels::Table& kernels, const float* pairs, float* rows, int numFrames) const noexcept
    {
        kernels.compressorTargets (pairs, rows, numFrames, compThreshold, compInverseThreshold);
    }

    /** processStereo for a frame whose targets are in row. */
    TAMBRIX_ALWAYS_INLINE StereoFloat applyStereo (StereoFloat x, const float* row, float unlink, GainState& gains) const noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto allTargets = _mm_load_ps (row);
        const auto falling = _mm_cmpgt_ps (gains, allTargets);
        const auto coefficient = _mm_or_ps (_mm_and_ps (falling, packed.attack), _mm_andnot_ps (falling, packed.release));
        const auto oneMinus = _mm_or_ps (_mm_and_ps (falling, packed.oneMinusAttack), _mm_andnot_ps (falling, packed.oneMinusRelease));
        gains = _mm_add_ps (_mm_mul_ps (oneMinus, allTargets), _mm_mul_ps (coefficient, gains));

        const auto linked = _mm_shuffle_ps (gains, gains, _MM_SHUFFLE (2, 2, 2, 2));
        const auto channelGain = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (unlink), gains),
                                             _mm_mul_ps (_mm_set1_ps (1.0f - unlink), linked));
        return { _mm_mul_ps (_mm_mul_ps (packed.makeup, x.v), channelGain) };
#else
        for (int i = 0; i < 3; ++i)
            gains[(size_t) i] = smoothGain (gains[(size_t) i], row[i]);

        const auto linked = 1.0f - unlink;
        return StereoFloat::of (compMakeup * x.left() * (unlink * gains[0] + linked * gains[2]),
                                compMakeup * x.right() * (unlink * gains[1] + linked * gains[2]));
#endif
    }

    /** processMono for a sample whose target is known; gain is the left gain. */
    float applyMono (float left, float target, float& gain) const noexcept
    {
        gain = smoothGain (gain, target);
        return left * gain * compMakeup;
    }

    void processSample (float& left, float& right, bool stereo, float unlink) noexcept
    {
        if (stereo)
            processStereo (left, right, unlink);
        else
            processMono (left);
    }

    /** Left, right and linked gain (the fourth entry is padding for the two-channel path). */
    std::array<float, 4>& gains() noexcept          { return compGain; }

    void resetGains() noexcept                      { compGain = { 1.0f, 1.0f, 1.0f, 1.0f }; }

    /** The three gains summed into two lanes: not finite once any gain is. */
    StereoFloat stateSum() const noexcept
    {
        return StereoFloat::load (compGain.data()) + StereoFloat::both (compGain[2]);
    }

    float getThreshold() const noexcept             { return compThreshold; }
    float getMakeup() const noexcept                { return compMakeup; }
    float getAttackCoefficient() const noexcept     { return compAttackCoeff; }
    float getReleaseCoefficient() const noexcept    { return compReleaseCoeff; }

    /** Attack and release in milliseconds for a snap fraction t (0..1). */
    static float attackMilliseconds (float t) noexcept;
    static float releaseMilliseconds (float t) noexcept;

private:
    LinearSmoother snapAmount;

    float compCachedSensitivity = -1.0f, compCachedSnap = -1.0f, compCachedSampleRate = -1.0f;
    float compThreshold = 1.0f, compMakeup = 1.0f, compInverseThreshold = 1.0f;
    float compAttackCoeff = 0.0f, compReleaseCoeff = 0.0f;
    float oneMinusAttack = 1.0f, oneMinusRelease = 1.0f;

#if TAMBRIX_STEREO_FLOAT_SSE
    // The coefficients spread over all lanes once per change, not once per sample.
    struct PackedCoefficients
    {
        __m128 threshold, inverseThreshold, attack, release, oneMinusAttack, oneMinusRelease, makeup;
    };

    PackedCoefficients packed { _mm_set1_ps (1.0f), _mm_set1_ps (1.0f), _mm_setzero_ps(), _mm_setzero_ps(),
                                _mm_set1_ps (1.0f), _mm_set1_ps (1.0f), _mm_set1_ps (1.0f) };
#endif
    alignas (16) std::array<float, 4> compGain { 1.0f, 1.0f, 1.0f, 1.0f };
};

} // namespace Lumvex::dsp
