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

    /** makeTap for a block of delay times at once (written so that it vectorises). */
    void makeTaps (const float* delays, int* whole, float* fraction, int numSamples) const noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto delay = delays[i] > 0.0f ? delays[i] : 0.0f;      // also catches NaN
            delay = delay > maxDelayAsFloat ? maxDelayAsFloat : delay;
            const auto w = (int) delay;
            whole[i] = w;
            fraction[i] = delay - (float) w;
        }
    }

    /** The buffer and write position, taken into a sample loop's locals and handed back after it. */
    struct Line
    {
        float* data;
        int mask;
        int writeIndex;
    };

    /** Called before each block, before openLine. Mono blocks move the shared write position
        without writing the right lane, so before the next stereo block the right lane's history is
        moved along by the same distance: each channel then sees its own unbroken history, and the
        per-sample stereo path keeps a single position for both channels.
    */
    void beginBlock (bool stereo) noexcept
    {
        if (stereo && rightLaneLag != 0)
            catchUpRightLane();

        blockIsMono = ! stereo;
    }

    Line openLine() noexcept                        { return { buffer.data(), mask, writeIndex }; }

    void closeLine (const Line& line) noexcept
    {
        if (blockIsMono)
            rightLaneLag = (rightLaneLag + line.writeIndex - writeIndex) & mask;

        writeIndex = line.writeIndex;
    }

    /** Writes one frame and reads the delayed frame, times the polarity. */
    static StereoFloat processStereo (Line& line, StereoFloat x, Tap tap, float polarity) noexcept
    {
        x.store (line.data + 2 * line.writeIndex);
        const auto* newer = line.data + 2 * ((line.writeIndex - tap.whole) & line.mask);
        const auto* older = line.data + 2 * ((line.writeIndex - tap.whole - 1) & line.mask);
        line.writeIndex = (line.writeIndex + 1) & line.mask;

        const auto v1 = StereoFloat::load (newer);
        const auto v2 = StereoFloat::load (older);
        return (v1 + StereoFloat::both (tap.fraction) * (v2 - v1)) * StereoFloat::both (polarity);
    }

    /** Mono blocks use only the left channel of the line. */
    static float processMono (Line& line, float x, Tap tap, float polarity) noexcept
    {
        line.data[2 * line.writeIndex] = x;
        const auto v1 = line.data[2 * ((line.writeIndex - tap.whole) & line.mask)];
        const auto v2 = line.data[2 * ((line.writeIndex - tap.whole - 1) & line.mask)];
        line.writeIndex = (line.writeIndex + 1) & line.mask;
        return (v1 + tap.fraction * (v2 - v1)) * polarity;
    }

    StereoFloat processStereo (StereoFloat x, Tap tap, float polarity) noexcept
    {
        beginBlock (true);
        auto line = openLine();
        const auto y = processStereo (line, x, tap, polarity);
        closeLine (line);
        return y;
    }

    float processMono (float x, Tap tap, float polarity) noexcept
    {
        beginBlock (false);
        auto line = openLine();
        const auto y = processMono (line, x, tap, polarity);
        closeLine (line);
        return y;
    }

private:
    void catchUpRightLane() noexcept;

    std::vector<float> buffer;
    int mask = 0, writeIndex = 0;
    int rightLaneLag = 0;       // frames the write position moved in mono blocks since the last stereo one
    bool blockIsMono = false;
    int maxDelaySamples = 0;
    float maxDelayAsFloat = 0.0f;
    LinearSmoother delaySamples, polaritySign;
};

} // namespace Lumvex::dsp
