#pragma once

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

    static float meterPositionFromDb (float decibels) noexcept;

    /** The meter position of a linear level (floored at -140 dB). */
    static float positionForLevel (float level) noexcept;

    /** The factor by which idle meters fall over dt seconds (0.15 s time constant, dt limited to 0..0.15 s). */
    static float idleDecayFactor (double seconds) noexcept;

    /** exp (-(blockSize / sampleRate) / 0.1): the per-block decay of a 0.1 s time constant; 1 when undefined. */
    static float blockCoefficient (double sampleRate, int blockSize) noexcept;
};

} // namespace Lumvex::dsp
