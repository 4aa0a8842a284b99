#pragma once

#include "processor/dsp/LinearSmoother.h"
#include "processor/dsp/StereoFloat.h"

#include <vector>

namespace Lumvex::dsp
{

/** The wet path's alignment delay (0 to 6 ms, read with linear interpolation, as the framework's
    linear DelayLine reads it) followed by the polarity, which glides through zero over 50 ms.
    Both channels live interleaved in one buffer whose length is a power of two.
*/
class AlignmentDelay
{
public:
    /** Sizes the buffer (once; the only allocation), clears it and makes both ramps jump. */
    void prepare (double sampleRate, float delayMs, bool polarityInverted);

    void reset() noexcept;

    /** Per-block targets; delayMs already clamped to 0..6. */
    void setTargets (float delayMs, bool polarityInverted, float sampleRate) noexcept;

    int getMaxDelaySamples() const noexcept         { return maxDelaySamples; }
    LinearSmoother& getDelaySamples() noexcept      { return delaySamples; }
    LinearSmoother& getPolaritySign() noexcept      { return polaritySign; }
    const LinearSmoother& getDelaySamples() const noexcept  { return delaySamples; }
    const LinearSmoother& getPolaritySign() const noexcept  { return polaritySign; }

    /** A delay time read from the ramp: non-finite counts as 0, limited to the prepared maximum. */
    struct Tap
    {
        int whole = 0;
        float fraction = 0.0f;
    };

    Tap makeTap (float delay) const noexcept
    {
        if (! (delay > 0.0f))    // also catches NaN
            return {};

        if (delay > maxDelayAsFloat)
            delay = maxDelayAsFloat;

        const auto whole = (int) delay;
        return { whole, delay - (float) whole };
    }

    /** Writes one frame and reads the delayed frame, times the polarity. */
    StereoFloat processStereo (StereoFloat x, Tap tap, float polarity) noexcept
    {
        x.store (buffer.data() + 2 * writeIndex);
        const auto* newer = buffer.data() + 2 * ((writeIndex - tap.whole) & mask);
        const auto* older = buffer.data() + 2 * ((writeIndex - tap.whole - 1) & mask);
        writeIndex = (writeIndex + 1) & mask;

        const auto v1 = StereoFloat::load (newer);
        const auto v2 = StereoFloat::load (older);
        return (v1 + StereoFloat::both (tap.fraction) * (v2 - v1)) * StereoFloat::both (polarity);
    }

    /** Mono blocks use only the left channel of the line. */
    float processMono (float x, Tap tap, float polarity) noexcept
    {
        buffer[(size_t) (2 * writeIndex)] = x;
        const auto v1 = buffer[(size_t) (2 * ((writeIndex - tap.whole) & mask))];
        const auto v2 = buffer[(size_t) (2 * ((writeIndex - tap.whole - 1) & mask))];
        writeIndex = (writeIndex + 1) & mask;
        return (v1 + tap.fraction * (v2 - v1)) * polarity;
    }

private:
    std::vector<float> buffer;
    int mask = 0, writeIndex = 0;
    int maxDelaySamples = 0;
    float maxDelayAsFloat = 0.0f;
    LinearSmoother delaySamples, polaritySign;
};

} // namespace Lumvex::dsp
