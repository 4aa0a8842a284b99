#pragma once

#include "processor/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Lumvex::dsp
{

/** A gain set in decibels and applied as a smoothed linear factor. The conversion runs only
    when the decibel value changes, so steady automation costs no power function per block.
*/
class DecibelGainSmoother
{
public:
    /** 10^(dB/20), or 0 at -100 dB and below. */
    static float toGain (float decibels) noexcept     { return juce::Decibels::decibelsToGain (decibels); }

    /** Sets the ramp length and jumps to the gain of the given level. */
    void prepare (double sampleRate, double rampSeconds, float decibels) noexcept
    {
        gain.jumpTo (sampleRate, rampSeconds, toGain (decibels));
    }

    void setTargetDecibels (float decibels) noexcept
    {
        if (! (decibels == lastDecibels))
        {
            targetGain = toGain (decibels);
            lastDecibels = decibels;
        }

        gain.setTargetValue (targetGain);
    }

    LinearSmoother& smoother() noexcept                 { return gain; }
    const LinearSmoother& smoother() const noexcept     { return gain; }

private:
    LinearSmoother gain;
    float lastDecibels = std::numeric_limits<float>::quiet_NaN();
    float targetGain = 1.0f;
};

} // namespace Lumvex::dsp
