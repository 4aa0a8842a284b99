/*
 * Stateless meter maths, apart from PositionMemo: the follower jumps to each new peak and decays
 * toward lower ones, followMeterPeak maps it through decibels to a 0..1 position, and PositionMemo
 * caches that mapping for its last input.
 */
#include "processor/dsp/MeterBallistics.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace Lumvex::dsp
{

void MeterBallistics::followPeak (float& follower, float level, float coefficient) noexcept
{
    // The negated test sends NaN here too, along with infinities and negative levels, so each
    // counts as silence.
    if (! (std::isfinite (level) && level >= 0.0f))
        level = 0.0f;

    // A fall blends toward the level, so coefficient 0.9, follower 1 and level 0 give 0.9; a rise
    // copies the level at once.
    if (level < follower)
        follower = (1.0f - coefficient) * level + coefficient * follower;
    else
        follower = level;
}

void MeterBallistics::followMeterPeak (float& follower, float& position, float level, float coefficient, float offsetDb) noexcept
{
    followPeak (follower, level, coefficient);
    position = meterPositionFromDb (20.0f * std::log10 (juce::jmax (1.0e-7f, follower)) + offsetDb);
}

float MeterBallistics::PositionMemo::positionFor (float level) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &level, sizeof (bits));

    if (bits != levelBits)
    {
        // Well below -80 dB (also NaN and negative levels) the meter sits at the bottom: no logarithm needed.
        position = level >= 0.99e-4f ? positionForLevel (level) : 0.0f;
        levelBits = bits;
    }

    return position;
}

float MeterBallistics::meterPositionFromDb (float decibels) noexcept
{
    if (decibels <= -80.0f)
        return 0.0f;

    const auto b = juce::jlimit (-80.0f, 0.0f, decibels);
    const auto low = (b + 80.0f) / 56.0f * 0.5f;
    const auto high = (b + 24.0f) / 24.0f * 0.5f + 0.5f;
    const auto t = juce::jlimit (0.0f, 1.0f, (b + 30.0f) / 12.0f);
    const auto s = t * t * (3.0f - 2.0f * t);
    // Traced: -24 dB gives low 0.5, high 0.5 and s 0.5, so p is 0.5; -40 dB has t 0, so p is low,
    // about 0.357; above -18 dB t is 1, so p is high.
    auto p = low + s * (high - low);

    if (std::isnan (p))
        return 0.0f;

    p = juce::jlimit (0.0f, 1.0f, p);
    return p < 0.0005f ? 0.0f : p;
}

float MeterBallistics::positionForLevel (float level) noexcept
{
    return meterPositionFromDb (20.0f * std::log10 (juce::jmax (1.0e-7f, level)));
}

float MeterBallistics::idleDecayFactor (double seconds) noexcept
{
    return (float) std::exp (-juce::jlimit (0.0, 0.15, seconds) / 0.15);
}

float MeterBallistics::blockCoefficient (double sampleRate, int blockSize) noexcept
{
    // The negated tests also reject NaN rates; for example, 512 samples at 48 kHz give
    // exp(-0.107), about 0.90.
    if (! (sampleRate > 1.0) || blockSize <= 0 || ! std::isfinite (sampleRate))
        return 1.0f;

    const auto seconds = (double) blockSize / sampleRate;

    if (! (seconds > 0.0))
        return 1.0f;

    return (float) std::exp (-seconds / (double) 0.1f);
}

} // namespace Lumvex::dsp
