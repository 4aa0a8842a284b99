#include "processor/dsp/AlignmentDelay.h"

#include <juce_core/juce_core.h>

namespace Lumvex::dsp
{

void AlignmentDelay::prepare (double sampleRate, float delayMs, bool polarityInverted)
{
    const auto fs = (float) sampleRate;
    maxDelaySamples = juce::jlimit (0, 8192, (int) std::ceil (fs * 0.006f));
    maxDelayAsFloat = (float) maxDelaySamples;

    // Room for the largest delay, the sample after it and the headroom the framework's line keeps.
    const auto length = juce::nextPowerOfTwo (maxDelaySamples + 10);
    buffer.assign ((size_t) (2 * length), 0.0f);
    mask = length - 1;
    reset();

    polaritySign.jumpTo (sampleRate, 0.05f, polarityInverted ? -1.0f : 1.0f);
    delaySamples.jumpTo (sampleRate, 0.023f, juce::jlimit (0.0f, maxDelayAsFloat, delayMs * 0.001f * fs));
}

void AlignmentDelay::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    rightLaneLag = 0;
}

void AlignmentDelay::catchUpRightLane() noexcept
{
    // Rotates the right lane forward by the lag (three reversals, in place: this runs on the audio
    // thread), so that the sample written last before the mono blocks sits just behind the write position.
    auto* right = buffer.data() + 1;
    const auto reverse = [right] (int first, int last)
    {
        for (--last; first < last; ++first, --last)
            std::swap (right[2 * first], right[2 * last]);
    };

    const auto length = mask + 1;
    reverse (0, length);
    reverse (0, rightLaneLag);
    reverse (rightLaneLag, length);
    rightLaneLag = 0;
}

void AlignmentDelay::setTargets (float delayMs, bool polarityInverted, float sampleRate) noexcept
{
    polaritySign.setTargetValue (polarityInverted ? -1.0f : 1.0f);
    delaySamples.setTargetValue (juce::jlimit (0.0f, maxDelayAsFloat, sampleRate * (delayMs * 0.001f)));
}

} // namespace Lumvex::dsp
