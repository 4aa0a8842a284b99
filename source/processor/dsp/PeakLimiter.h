#pragma once

#include "processor/dsp/BlockKernels.h"
#include "processor/dsp/LinearSmoother.h"
#include "processor/dsp/StereoFloat.h"

#include <array>
#include <cmath>

namespace Lumvex::dsp
{

/** The output peak limiter: instant attack to a -0.01 dBFS threshold, a one-pole release
    ("Safe" 150 ms, "Aggro" 10 ms) and a final clip at -0.003 dBFS, so no limited sample ever
    exceeds the ceiling. Engaging or leaving it crossfades over 23 ms; a mode change glides the
    release coefficient over the same time.
*/
class PeakLimiter
{
public:
    enum Mode { off = 0, safe = 1, aggro = 2 };

    static const float limiterThreshold;
    static const float limiterCeiling;

    static float limiterReleaseCoefficient (int mode, float sampleRate) noexcept;

    /** Resets the gains and makes the on-amount and release ramps jump to the mode. */
    void prepare (double sampleRate, int mode) noexcept;

    /** Per-block target from the mode (0..2). */
    void setMode (int mode, float sampleRate) noexcept;

    /** The limiter runs in a block while its on-amount is, or is heading, above zero. */
    bool isActive() const noexcept
    {
        return limiterOn.getCurrentValue() > 1.0e-6f || limiterOn.getTargetValue() > 1.0e-6f;
    }

    /** At the end of a block in which it did not run: unity gains, and the ramps skip the block. */
    void finishIdleBlock (int numSamples) noexcept;

    LinearSmoother& getOnAmount() noexcept          { return limiterOn; }
    LinearSmoother& getRelease() noexcept           { return limiterRelease; }
    const LinearSmoother& getOnAmount() const noexcept  { return limiterOn; }
    const LinearSmoother& getRelease() const noexcept   { return limiterRelease; }

    static float targetFor (float magnitude) noexcept
    {
        return magnitude > limiterThreshold ? limiterThreshold / magnitude : 1.0f;
    }

    static float updateGain (float gain, float target, float release) noexcept
    {
        return gain > target ? target : (1.0f - release) * target + release * gain;
    }

    static float clip (float v) noexcept
    {
        return v < -limiterCeiling ? -limiterCeiling : (v > limiterCeiling ? limiterCeiling : v);
    }

    void processMono (float& left, float release, float on) noexcept
    {
        const auto g = updateGain (limiterGain[0], targetFor (std::abs (left)), release);
        const auto y = clip (left * g);
        left = left + on * (y - left);
        limiterGain[0] = g;
    }

    void processStereo (float& left, float& right, float release, float unlink, float on) noexcept
    {
        const auto magnitudeL = std::abs (left);
        const auto magnitudeR = std::abs (right);
        const auto targetL = targetFor (magnitudeL);
        const auto targetR = targetFor (magnitudeR);

        const auto gL = updateGain (limiterGain[0], targetL, release);
        const auto gR = updateGain (limiterGain[1], targetR, release);
        const auto gK = updateGain (limiterGain[2], magnitudeL > magnitudeR ? targetL : targetR, release);

        const auto yL = clip (left * gL), yR = clip (right * gR);
        const auto kL = clip (left * gK), kR = clip (right * gK);
        const auto linked = 1.0f - unlink;

        left = left + on * ((unlink * yL + linked * kL) - left);
        right = right + on * ((unlink * yR + linked * kR) - right);
        limiterGain = { gL, gR, gK, 1.0f };
    }

    /** processStereo on both channels at once, with the same arithmetic per lane. */
    TAMBRIX_ALWAYS_INLINE StereoFloat processStereo (StereoFloat x, float release, float unlink, float on) noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto one = _mm_set1_ps (1.0f);
        const auto threshold = _mm_set1_ps (limiterThreshold);
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v);
        const auto above = _mm_cmpgt_ps (magnitude, threshold);
        const auto targets = _mm_or_ps (_mm_and_ps (above, _mm_div_ps (threshold, magnitude)), _mm_andnot_ps (above, one));

        const auto leftLouder = _mm_cmpgt_ps (magnitude, _mm_shuffle_ps (magnitude, magnitude, _MM_SHUFFLE (0, 0, 0, 1)));
        const auto swappedTargets = _mm_shuffle_ps (targets, targets, _MM_SHUFFLE (0, 0, 0, 1));
        const auto linkedTarget = _mm_or_ps (_mm_and_ps (leftLouder, targets), _mm_andnot_ps (leftLouder, swappedTargets));
        const auto allTargets = _mm_shuffle_ps (targets, linkedTarget, _MM_SHUFFLE (0, 0, 1, 0));

        const auto releaseV = _mm_set1_ps (release);
        auto gains = _mm_load_ps (limiterGain.data());
        const auto attacking = _mm_cmpgt_ps (gains, allTargets);
        const auto released = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, releaseV), allTargets), _mm_mul_ps (releaseV, gains));
        gains = _mm_or_ps (_mm_and_ps (attacking, allTargets), _mm_andnot_ps (attacking, released));
        _mm_store_ps (limiterGain.data(), gains);

        const auto ceiling = _mm_set1_ps (limiterCeiling);
        const auto clipToCeiling = [&] (__m128 v) { return _mm_min_ps (_mm_max_ps (v, _mm_sub_ps (_mm_setzero_ps(), ceiling)), ceiling); };
        const auto own = clipToCeiling (_mm_mul_ps (x.v, gains));
        const auto shared = clipToCeiling (_mm_mul_ps (x.v, _mm_shuffle_ps (gains, gains, _MM_SHUFFLE (2, 2, 2, 2))));
        const auto blended = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (unlink), own), _mm_mul_ps (_mm_set1_ps (1.0f - unlink), shared));
        return { _mm_add_ps (x.v, _mm_mul_ps (_mm_set1_ps (on), _mm_sub_ps (blended, x.v))) };
#else
        auto l = x.left(), r = x.right();
        processStereo (l, r, release, unlink, on);
        return StereoFloat::of (l, r);
#endif
    }

    //==============================================================================
    // The same steps split in two for a block loop (see PedalCompressor): the targets of all
    // frames first, then the gain recursion and the clipping frame by frame.

#if TAMBRIX_STEREO_FLOAT_SSE
    using GainState = __m128;
    GainState loadGains() const noexcept                { return _mm_load_ps (limiterGain.data()); }
    void storeGains (GainState gains) noexcept          { _mm_store_ps (limiterGain.data(), gains); }
#else
    using GainState = std::array<float, 4>;
    GainState loadGains() const noexcept                { return limiterGain; }
    void storeGains (GainState gains) noexcept          { limiterGain = gains; }
#endif

    /** Every frame's targets as rows of four floats (left, right, linked, linked). */
    static void computeTargets (const BlockKernels::Table& kernels, const float* pairs, float* rows, int numFrames) noexcept
    {
        kernels.limiterTargets (pairs, rows, numFrames, limiterThreshold);
    }

    /** processStereo for a frame whose targets are in row. */
    TAMBRIX_ALWAYS_INLINE static StereoFloat applyStereo (StereoFloat x, const float* row, float release, float unlink,
                                                          float on, GainState& gains) noexcept
    {
#if TAMBRIX_STEREO_FLOAT_SSE
        const auto one = _mm_set1_ps (1.0f);
        const auto allTargets = _mm_load_ps (row);
        const auto releaseV = _mm_set1_ps (release);
        const auto attacking = _mm_cmpgt_ps (gains, allTargets);
        const auto released = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, releaseV), allTargets), _mm_mul_ps (releaseV, gains));
        gains = _mm_or_ps (_mm_and_ps (attacking, allTargets), _mm_andnot_ps (attacking, released));

        const auto ceiling = _mm_set1_ps (limiterCeiling);
        const auto clipToCeiling = [&] (__m128 v) { return _mm_min_ps (_mm_max_ps (v, _mm_sub_ps (_mm_setzero_ps(), ceiling)), ceiling); };
        const auto own = clipToCeiling (_mm_mul_ps (x.v, gains));
        const auto shared = clipToCeiling (_mm_mul_ps (x.v, _mm_shuffle_ps (gains, gains, _MM_SHUFFLE (2, 2, 2, 2))));
        const auto blended = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (unlink), own), _mm_mul_ps (_mm_set1_ps (1.0f - unlink), shared));
        return { _mm_add_ps (x.v, _mm_mul_ps (_mm_set1_ps (on), _mm_sub_ps (blended, x.v))) };
#else
        for (int i = 0; i < 3; ++i)
            gains[(size_t) i] = updateGain (gains[(size_t) i], row[i], release);

        const auto left = x.left(), right = x.right();
        const auto yL = clip (left * gains[0]), yR = clip (right * gains[1]);
        const auto kL = clip (left * gains[2]), kR = clip (right * gains[2]);
        const auto linked = 1.0f - unlink;
        return StereoFloat::of (left + on * ((unlink * yL + linked * kL) - left),
                                right + on * ((unlink * yR + linked * kR) - right));
#endif
    }

    /** processMono for a sample whose target is known; gain is the left gain. */
    static float applyMono (float left, float target, float release, float on, float& gain) noexcept
    {
        gain = updateGain (gain, target, release);
        const auto y = clip (left * gain);
        return left + on * (y - left);
    }

    void processSample (float& left, float& right, bool stereo, float release, float unlink, float on) noexcept
    {
        if (stereo)
            processStereo (left, right, release, unlink, on);
        else
            processMono (left, release, on);
    }

    /** Left, right and linked gain (the fourth entry is padding for the two-channel path). */
    std::array<float, 4>& gains() noexcept              { return limiterGain; }

    void resetGains() noexcept                          { limiterGain = { 1.0f, 1.0f, 1.0f, 1.0f }; }

    /** The three gains summed into two lanes: not finite once any gain is. */
    StereoFloat stateSum() const noexcept
    {
        return StereoFloat::load (limiterGain.data()) + StereoFloat::both (limiterGain[2]);
    }
    float getReleaseCoefficient() const noexcept        { return limiterReleaseCoeff; }

private:
    alignas (16) std::array<float, 4> limiterGain { 1.0f, 1.0f, 1.0f, 1.0f };
    float limiterReleaseCoeff = 0.0f;
    LinearSmoother limiterOn, limiterRelease;
    int lastLimiterMode = -1;
};

} // namespace Lumvex::dsp
