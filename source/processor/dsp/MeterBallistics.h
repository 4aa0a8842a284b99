#pragma once

#include <cstdint>

namespace Lumvex::dsp
{

/** The level meters' maths: a peak follower with instant rise and exponential fall, and the
    mapping from decibels to a meter position (-80 dB at the bottom, -24 dB at the middle,
    0 dB at the top, blended smoothly between -30 and -18 dB).
*/
struct MeterBallistics
{
    /** Follows a block's peak level and updates the meter position from the follower. */
    static void followMeterPeak (float& follower, float& position, float level, float coefficient, float offsetDb) noexcept;

    /** The follower half of followMeterPeak: instant rise, exponential fall, bad levels count as 0. */
    static void followPeak (float& follower, float level, float coefficient) noexcept;

    static float meterPositionFromDb (float decibels) noexcept;

    /** The meter position of a linear level (floored at -140 dB). */
    static float positionForLevel (float level) noexcept;

    /** The factor by which idle meters fall over dt seconds (0.15 s time constant, dt limited to 0..0.15 s). */
    static float idleDecayFactor (double seconds) noexcept;

    /** exp (-(blockSize / sampleRate) / 0.1): the per-block decay of a 0.1 s time constant; 1 when undefined. */
    static float blockCoefficient (double sampleRate, int blockSize) noexcept;

    /** positionForLevel, remembered for the last level: a follower that holds still (a steady
        tone, or silence) costs no logarithm per block. */
    class PositionMemo
    {
    public:
        float positionFor (float level) noexcept;

    private:
        std::uint32_t levelBits = 0x7fc00000;   // a NaN: matches no level at first
        float position = 0.0f;
    };
};

} // namespace Lumvex::dsp
