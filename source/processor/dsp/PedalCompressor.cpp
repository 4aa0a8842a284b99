/*
 * Derives the compressor's threshold, make-up and one-pole coefficients from sensitivity and the
 * snap ramp's current value, and caches them so that unchanged inputs cost nothing; the inline
 * per-sample code then reads these stored values.
 */
#include "processor/dsp/PedalCompressor.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Lumvex::dsp
{

void PedalCompressor::prepare (double sampleRate, float snapPercent) noexcept
{
    compGain = { 1.0f, 1.0f, 1.0f, 1.0f };
    snapAmount.jumpTo (sampleRate, 0.02f, snapPercent);
}

float PedalCompressor::attackMilliseconds (float t) noexcept
{
    return t <= 0.5f ? 1.0f + 4.0f * t : 3.0f + 74.0f * (t - 0.5f);
}

float PedalCompressor::releaseMilliseconds (float t) noexcept
{
    return t <= 0.5f ? 30.0f + 300.0f * t : 180.0f + 640.0f * (t - 0.5f);
}

void PedalCompressor::updateCoefficients (float sensitivity, float sampleRate) noexcept
{
    const auto sN = juce::jlimit (0.0f, 1.0f, sensitivity / 10.0f);
    const auto sp = juce::jlimit (0.0f, 100.0f, snapAmount.getCurrentValue());
    const auto t = sp * 0.01f;

    // This is an exact comparison of the clamped inputs; the cached sensitivity and snap start at
    // -1, below their clamped ranges, so the first call always computes.
    if (sN == compCachedSensitivity && sp == compCachedSnap && sampleRate == compCachedSampleRate)
        return;

    // Example: sensitivity 5 and snap 75 give sN 0.5 and t 0.75, a threshold of -25 - 3 = -28 dB,
    // 7.5 dB of make-up, a 21.5 ms attack and a 340 ms release.
    auto thresholdDb = -10.0f - 30.0f * sN;

    if (t > 0.5f)
        thresholdDb -= 12.0f * (t - 0.5f);

    const auto makeupDb = 3.0f + 9.0f * sN;

    compThreshold = juce::Decibels::decibelsToGain (thresholdDb);
    compMakeup = juce::Decibels::decibelsToGain (makeupDb);
    compInverseThreshold = 1.0f / juce::jmax (compThreshold, 1.0e-12f);

    const auto attack = attackMilliseconds (t);
    const auto release = releaseMilliseconds (t);
    // The floor of one sample keeps each coefficient at least exp(-1) for very short times or low
    // rates.
    compAttackCoeff = std::exp (-1.0f / juce::jmax (1.0f, attack * 0.001f * sampleRate));
    compReleaseCoeff = std::exp (-1.0f / juce::jmax (1.0f, release * 0.001f * sampleRate));
    oneMinusAttack = 1.0f - compAttackCoeff;
    oneMinusRelease = 1.0f - compReleaseCoeff;

#if TAMBRIX_STEREO_FLOAT_SSE
    packed = { _mm_set1_ps (compThreshold), _mm_set1_ps (compInverseThreshold), _mm_set1_ps (compAttackCoeff),
               _mm_set1_ps (compReleaseCoeff), _mm_set1_ps (oneMinusAttack), _mm_set1_ps (oneMinusRelease),
               _mm_set1_ps (compMakeup) };
#endif

    compCachedSensitivity = sN;
    compCachedSnap = sp;
    compCachedSampleRate = sampleRate;
}

} // namespace Lumvex::dsp
