#pragma once

#include "processor/dsp/StereoBiquad.h"

#include <array>

namespace Lumvex::dsp
{

/** The pedal's fixed tone network: two stages before the compressor and seven after it, each a
    framework-designed biquad per channel. Stages whose design is an exact identity are skipped,
    which changes no output sample (their state would stay zero).
*/
class ToneNetwork
{
public:
    static constexpr int numStages = 9;
    static constexpr int numStagesBeforeCompressor = 2;

    /** Designs every stage for the rate and clears all states. */
    void prepare (double sampleRate);

    void reset() noexcept;

    StereoFloat processBeforeCompressor (StereoFloat x) noexcept
    {
        for (int i = 0; i < numActiveBefore; ++i)
            x = stages[(size_t) activeBefore[(size_t) i]].process (x);

        return x;
    }

    StereoFloat processAfterCompressor (StereoFloat x) noexcept
    {
        for (int i = 0; i < numActiveAfter; ++i)
            x = stages[(size_t) activeAfter[(size_t) i]].process (x);

        return x;
    }

    void restoreRightChannel (const ToneNetwork& saved) noexcept;

    /** The coefficients of a stage (0-based) for the given rate, as the framework designs them. */
    static juce::dsp::IIR::Coefficients<float>::Ptr makeStageCoefficients (int stage, double sampleRate);

    /** The last stage's low-pass cutoff: 0.49 fs, at most 20 kHz. */
    static float lowPassCutoff (double sampleRate) noexcept;

    const StereoBiquad& getStage (int stage) const noexcept    { return stages[(size_t) stage]; }

private:
    std::array<StereoBiquad, numStages> stages;
    std::array<int, numStages> activeBefore {}, activeAfter {};
    int numActiveBefore = 0, numActiveAfter = 0;
};

} // namespace Lumvex::dsp
