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

    /** Every stage's state summed: not finite once any state is. */
    StereoFloat stateSum() const noexcept
    {
        auto sum = StereoFloat::zero();

        for (const auto& stage : stages)
            sum = sum + stage.stateSum();

        return sum;
    }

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

    int getNumActiveBefore() const noexcept     { return numActiveBefore; }
    int getNumActiveAfter() const noexcept      { return numActiveAfter; }

    /** Copies the stages that do work into local arrays (so a sample loop can keep their state in
        registers) and back. The counts must be the active counts, or 2 and 7 for all stages. */
    template <size_t numBefore, size_t numAfter>
    void copyStagesTo (std::array<StereoBiquad, numBefore>& before, std::array<StereoBiquad, numAfter>& after) const noexcept
    {
        for (size_t i = 0; i < numBefore; ++i)
            before[i] = stages[(size_t) stageIndex (true, i, numBefore)];

        for (size_t i = 0; i < numAfter; ++i)
            after[i] = stages[(size_t) stageIndex (false, i, numAfter)];
    }

    template <size_t numBefore, size_t numAfter>
    void copyStagesFrom (const std::array<StereoBiquad, numBefore>& before, const std::array<StereoBiquad, numAfter>& after) noexcept
    {
        for (size_t i = 0; i < numBefore; ++i)
            stages[(size_t) stageIndex (true, i, numBefore)] = before[i];

        for (size_t i = 0; i < numAfter; ++i)
            stages[(size_t) stageIndex (false, i, numAfter)] = after[i];
    }

    /** The coefficients of a stage (0-based) for the given rate, as the framework designs them. */
    static juce::dsp::IIR::Coefficients<float>::Ptr makeStageCoefficients (int stage, double sampleRate);

    /** The last stage's low-pass cutoff: 0.49 fs, at most 20 kHz. */
    static float lowPassCutoff (double sampleRate) noexcept;

    const StereoBiquad& getStage (int stage) const noexcept    { return stages[(size_t) stage]; }

private:
    int stageIndex (bool before, size_t i, size_t count) const noexcept
    {
        if (before)
            return count == (size_t) numActiveBefore ? activeBefore[i] : (int) i;

        return count == (size_t) numActiveAfter ? activeAfter[i] : numStagesBeforeCompressor + (int) i;
    }

    std::array<StereoBiquad, numStages> stages;
    std::array<int, numStages> activeBefore {}, activeAfter {};
    int numActiveBefore = 0, numActiveAfter = 0;
};

} // namespace Lumvex::dsp
