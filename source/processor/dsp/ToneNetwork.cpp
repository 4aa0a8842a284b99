/*
 * Designs the nine fixed tone stages with the framework's coefficient makers. It also lists the
 * stages that are not exact identities, once for each side of the compressor, so that processing
 * walks only those. prepare must run before processing; reset and restoreRightChannel touch only
 * filter state and leave the active lists alone.
 */
#include "processor/dsp/ToneNetwork.h"

namespace Lumvex::dsp
{

float ToneNetwork::lowPassCutoff (double sampleRate) noexcept
{
    // At 44.1 kHz, 0.49 x 44100 = 21609 Hz, so the 20 kHz cap applies; at 8 kHz the cutoff is 3920
    // Hz, below half the rate.
    return juce::jmin (0.49f * (float) sampleRate, 20000.0f);
}

juce::dsp::IIR::Coefficients<float>::Ptr ToneNetwork::makeStageCoefficients (int stage, double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    switch (stage)
    {
        case 0:  return Coefficients::makeHighPass (sampleRate, 20.0f, 0.7f);
        case 1:  return Coefficients::makePeakFilter (sampleRate, 2500.0f, 0.5f, 1.0f);
        case 2:  return Coefficients::makeHighPass (sampleRate, 12.0f, 0.707f);
        case 3:  return Coefficients::makeLowShelf (sampleRate, 220.0f, 0.707f, 1.0f);
        case 4:  return Coefficients::makePeakFilter (sampleRate, 850.0f, 0.65f, 1.0f);
        case 5:  return Coefficients::makePeakFilter (sampleRate, 2500.0f, 0.5f, 1.0f);
        case 6:  return Coefficients::makeLowShelf (sampleRate, 300.0f, 0.707f, 1.0f);
        case 7:  return Coefficients::makeHighShelf (sampleRate, 900.0f, 0.707f, 1.0f);
        case 8:  return Coefficients::makeLowPass (sampleRate, lowPassCutoff (sampleRate), 0.7f);
        default: break;
    }

    // Any other stage number asserts and yields a null pointer, which prepare would dereference,
    // so only stages 0 to 8 may be requested.
    jassertfalse;
    return {};
}

void ToneNetwork::prepare (double sampleRate)
{
    // The counts restart at zero, so preparing again rebuilds both lists rather than appending to
    // them.
    numActiveBefore = numActiveAfter = 0;

    for (int stage = 0; stage < numStages; ++stage)
    {
        auto& biquad = stages[(size_t) stage];
        biquad.setCoefficients (*makeStageCoefficients (stage, sampleRate));

        // Identity stages are left out of both lists; setCoefficients has already cleared their
        // state, so stateSum still counts them as zero.
        if (biquad.isIdentity())
            continue;

        if (stage < numStagesBeforeCompressor)
            activeBefore[(size_t) numActiveBefore++] = stage;
        else
            activeAfter[(size_t) numActiveAfter++] = stage;
    }
}

void ToneNetwork::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
}

void ToneNetwork::restoreRightChannel (const ToneNetwork& saved) noexcept
{
    for (size_t i = 0; i < stages.size(); ++i)
        stages[i].restoreRightChannel (saved.stages[i]);
}

} // namespace Lumvex::dsp
