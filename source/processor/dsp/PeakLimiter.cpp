/*
 * The limiter's setup: prepare resets the gains and jumps both 23 ms ramps, setMode retargets them
 * each block, and finishIdleBlock keeps the ramps in time while the per-sample code is skipped.
 */
#include "processor/dsp/PeakLimiter.h"

#include <algorithm>

namespace Lumvex::dsp
{

const float PeakLimiter::limiterThreshold = (float) std::pow (10.0, -0.0005);
const float PeakLimiter::limiterCeiling = (float) std::pow (10.0, -0.00015);

float PeakLimiter::limiterReleaseCoefficient (int mode, float sampleRate) noexcept
{
    const auto seconds = mode == aggro ? 0.01f : 0.15f;
    // At 48 kHz, Safe gives exp(-1/7200), about 0.99986; the floor of 1 keeps a zero rate from
    // dividing by zero.
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * seconds));
}

void PeakLimiter::prepare (double sampleRate, int mode) noexcept
{
    limiterGain = { 1.0f, 1.0f, 1.0f, 1.0f };
    limiterReleaseCoeff = limiterReleaseCoefficient (mode, (float) sampleRate);
    limiterOn.jumpTo (sampleRate, 0.023f, mode != off ? 1.0f : 0.0f);
    limiterRelease.jumpTo (sampleRate, 0.023f, limiterReleaseCoeff);
    lastLimiterMode = mode;
}

void PeakLimiter::setMode (int mode, float sampleRate) noexcept
{
    limiterOn.setTargetValue (mode != off ? 1.0f : 0.0f);

    // Only a mode change recomputes the release; lastLimiterMode starts at -1, so the first call
    // after construction always does.
    if (mode != lastLimiterMode)
    {
        lastLimiterMode = mode;
        limiterReleaseCoeff = limiterReleaseCoefficient (mode, sampleRate);
        limiterRelease.setTargetValue (limiterReleaseCoeff);
    }
}

void PeakLimiter::finishIdleBlock (int numSamples) noexcept
{
    limiterGain = { 1.0f, 1.0f, 1.0f, 1.0f };
    limiterOn.skip (numSamples);
    limiterRelease.skip (numSamples);
}

} // namespace Lumvex::dsp
