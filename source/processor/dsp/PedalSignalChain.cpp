#include "processor/dsp/PedalSignalChain.h"
#include "processor/dsp/FastMath.h"

#include <algorithm>
#include <cfloat>

namespace Lumvex::dsp
{

namespace
{
    /** Raises a running peak with a magnitude; infinite or NaN magnitudes do not count. */
    inline void raisePeak (float& peak, float magnitude) noexcept
    {
        if (magnitude > peak && magnitude <= FLT_MAX)
            peak = magnitude;
    }

    /** The soft saturation while the effect is engaged: tanh (1.8 x) on both channels. */
    inline StereoFloat saturate (StereoFloat x) noexcept
    {
        return FastMath::tanh (x * StereoFloat::both (1.8f));
    }
}

//==============================================================================
double PedalSignalChain::sanitisePreparedRate (double sampleRate) noexcept
{
    return (std::isfinite (sampleRate) && sampleRate >= 8000.0) ? sampleRate : 44100.0;
}

double PedalSignalChain::sanitiseBlockRate (double sampleRate) noexcept
{
    return sampleRate > 8000.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
}

float PedalSignalChain::readClampedValue (float raw, float fallback, float lower, float upper) noexcept
{
    const auto value = std::isfinite (raw) ? raw : fallback;
    return value < lower ? lower : (value > upper ? upper : value);
}

int PedalSignalChain::readChoiceIndex (float raw, int maximum) noexcept
{
    if (! std::isfinite (raw))
        return 0;

    const auto rounded = std::round (raw);

    if (rounded < 0.0f)
        return 0;

    if (rounded > (float) maximum)
        return maximum;

    return (int) rounded;
}

//==============================================================================
void PedalSignalChain::prepare (double sampleRate, int maximumBlockSize, const ChainParameters& p)
{
    const auto fs = sampleRate;
    preparedBlockSize = juce::jmax (1, maximumBlockSize);

    // Pedal gains, then the stereo link state (the channel count is not known here).
    lastDualMono = readChoiceIndex (p.channelMode, 1) == 1 ? 1 : 0;
    dualMonoAmount.jumpTo (fs, 0.023f, (float) lastDualMono);

    toneNetwork.prepare (fs);

    userFilters.prepare (fs,
                         std::isfinite (p.hpfHz) ? p.hpfHz : 0.0f,
                         std::isfinite (p.lpfHz) ? p.lpfHz : 20001.0f,
                         readChoiceIndex (p.filterButton, 1));

    pedalOutputLin.prepare (fs, 0.02f, readClampedValue (p.pedalOutput, 0.0f, -16.0f, 16.0f));
    compressor.prepare (fs, readClampedValue (p.pedalSnap, 50.0f, 0.0f, 100.0f));

    inputGainLin.prepare (fs, 0.02f, readClampedValue (p.inputGain, 0.0f, -30.0f, 30.0f));
    outputGainLin.prepare (fs, 0.02f, readClampedValue (p.outputGain, 0.0f, -30.0f, 30.0f));

    limiter.prepare (fs, readChoiceIndex (p.limiterButton, 2));
    mixAmount.jumpTo (fs, 0.02f, readClampedValue (p.globalMix, 100.0f, 0.0f, 100.0f) / 100.0f);

    engagedAmount.jumpTo (fs, 0.02f, p.bypassOn > 0.5f ? 0.0f : 1.0f);

    delay.prepare (fs, readClampedValue (p.msDelayForPhase, 0.0f, 0.0f, 6.0f), p.wetPolarity > 0.5f);
}

//==============================================================================
void PedalSignalChain::setBlockTargets (const ChainParameters& p, bool stereo, float fs, float& sensitivity) noexcept
{
    engagedAmount.setTargetValue (p.bypassOn > 0.5f ? 0.0f : 1.0f);
    inputGainLin.setTargetDecibels (readClampedValue (p.inputGain, 0.0f, -30.0f, 30.0f));
    outputGainLin.setTargetDecibels (readClampedValue (p.outputGain, 0.0f, -30.0f, 30.0f));
    mixAmount.setTargetValue (readClampedValue (p.globalMix, 100.0f, 0.0f, 100.0f) / 100.0f);
    limiter.setMode (readChoiceIndex (p.limiterButton, 2), fs);

    const auto channelMode = readChoiceIndex (p.channelMode, 1);

    sensitivity = readClampedValue (p.pedalSensitivity, 5.0f, 0.0f, 10.0f);
    compressor.setSnapTarget (readClampedValue (p.pedalSnap, 50.0f, 0.0f, 100.0f));
    pedalOutputLin.setTargetDecibels (readClampedValue (p.pedalOutput, 0.0f, -16.0f, 16.0f));

    const auto placement = readChoiceIndex (p.filterButton, 1);
    const auto polarityInverted = p.wetPolarity > 0.5f;

    userFilters.setTargets (std::isfinite (p.hpfHz) ? p.hpfHz : 0.0f,
                            std::isfinite (p.lpfHz) ? p.lpfHz : 20001.0f,
                            placement, fs);

    delay.setTargets (readClampedValue (p.msDelayForPhase, 0.0f, 0.0f, 6.0f), polarityInverted, fs);

    updateStereoLink (stereo && channelMode == 1 ? 1 : 0, stereo);
}

void PedalSignalChain::updateStereoLink (int dualMono, bool stereo) noexcept
{
    if (stereo && dualMono != lastDualMono)
    {
        for (auto* gains : { &limiter.gains(), &compressor.gains() })
        {
            for (auto& g : *gains)
                if (! std::isfinite (g))
                    g = 1.0f;

            // Hand the gain over so that the level does not jump when the link changes.
            if (dualMono == 1)
                (*gains)[0] = (*gains)[1] = (*gains)[2];
            else
                (*gains)[2] = std::min ((*gains)[0], (*gains)[1]);
        }

        lastDualMono = dualMono;
    }

    dualMonoAmount.setTargetValue ((float) dualMono);
}

bool PedalSignalChain::anyRampInProgress (bool stereo, bool limiterActive) const noexcept
{
    return inputGainLin.smoother().isSmoothing()
        || outputGainLin.smoother().isSmoothing()
        || pedalOutputLin.smoother().isSmoothing()
        || engagedAmount.isSmoothing()
        || mixAmount.isSmoothing()
        || (stereo && dualMonoAmount.isSmoothing())
        || userFilters.isRamping()
        || (limiterActive && (limiter.getOnAmount().isSmoothing() || limiter.getRelease().isSmoothing()))
        || delay.getDelaySamples().isSmoothing()
        || delay.getPolaritySign().isSmoothing();
}

//==============================================================================
BlockLevels PedalSignalChain::process (float* left, float* right, int numSamples, double hostSampleRate,
                                       const ChainParameters& parameters) noexcept
{
    BlockLevels levels;

    if (left == nullptr || numSamples <= 0)
        return levels;

    jassert (numSamples <= preparedBlockSize);

    const auto stereo = right != nullptr;
    const auto fs = (float) sanitiseBlockRate (hostSampleRate);

    float sensitivity = 5.0f;
    setBlockTargets (parameters, stereo, fs, sensitivity);
    compressor.updateCoefficients (sensitivity, fs);

    const auto limiterActive = limiter.isActive();
    const auto ramping = anyRampInProgress (stereo, limiterActive);

    userFilters.applySteadyCutoffs();

    if (stereo)
    {
        if (ramping)
            runSampleLoop<true, true> (left, right, numSamples, limiterActive, levels);
        else
            runSampleLoop<true, false> (left, right, numSamples, limiterActive, levels);
    }
    else
    {
        // A mono block works on the left channel only: keep the right filter states as they are.
        const auto savedFilters = userFilters;
        const auto savedTone = toneNetwork;

        if (ramping)
            runSampleLoop<false, true> (left, nullptr, numSamples, limiterActive, levels);
        else
            runSampleLoop<false, false> (left, nullptr, numSamples, limiterActive, levels);

        userFilters.restoreRightChannel (savedFilters);
        toneNetwork.restoreRightChannel (savedTone);
    }

    // The snap ramp's value is only read before a block, so it can advance after the loop.
    auto& snap = compressor.getSnapAmount();

    for (int i = 0; i < numSamples && snap.isSmoothing(); ++i)
        snap.getNextValue();

    if (! limiterActive)
        limiter.finishIdleBlock (numSamples);

    return levels;
}

//==============================================================================
template <bool stereo, bool ramping>
void PedalSignalChain::runSampleLoop (float* left, float* right, int numSamples, bool limiterActive,
                                      BlockLevels& levels) noexcept
{
    auto& inputGain = inputGainLin.smoother();
    auto& outputGain = outputGainLin.smoother();
    auto& pedalOutput = pedalOutputLin.smoother();
    auto& limiterOn = limiter.getOnAmount();
    auto& limiterRelease = limiter.getRelease();
    auto& delaySamples = delay.getDelaySamples();
    auto& polaritySign = delay.getPolaritySign();

    // Values for a block without ramps; a ramping block replaces them every sample.
    auto inGain = inputGain.getCurrentValue();
    auto outGain = outputGain.getCurrentValue();
    auto pedalGain = pedalOutput.getCurrentValue();
    auto engaged = engagedAmount.getCurrentValue();
    auto mix = mixAmount.getCurrentValue();
    auto unlink = stereo ? juce::jlimit (0.0f, 1.0f, dualMonoAmount.getCurrentValue()) : 1.0f;
    auto onAmount = limiterOn.getCurrentValue();
    auto release = limiterRelease.getCurrentValue();
    auto polarity = polaritySign.getCurrentValue();
    auto tap = delay.makeTap (delaySamples.getCurrentValue());
    auto amounts = userFilters.getCurrentAmounts();

    auto inputPeak = 0.0f, outputPeakL = 0.0f, outputPeakR = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (ramping)
        {
            inGain = inputGain.getNextValue();
            outGain = outputGain.getNextValue();
            pedalGain = pedalOutput.getNextValue();
            engaged = engagedAmount.getNextValue();
            mix = mixAmount.getNextValue();

            if constexpr (stereo)
                unlink = juce::jlimit (0.0f, 1.0f, dualMonoAmount.getNextValue());

            if (limiterActive)
            {
                onAmount = limiterOn.getNextValue();
                release = limiterRelease.getNextValue();
            }

            tap = delay.makeTap (delaySamples.getNextValue());
            polarity = polaritySign.getNextValue();
            amounts = userFilters.advance();
        }

        const auto dryL = finiteOrZero (left[i]);
        const auto dryR = stereo ? finiteOrZero (right[i]) : 0.0f;

        const auto inL = dryL * inGain;
        const auto inR = dryR * inGain;
        raisePeak (inputPeak, std::abs (inL));
        raisePeak (inputPeak, std::abs (inR));

        auto x = StereoFloat::of (inL, inR);

        if (UserFilters::preFiltersRun (amounts))
            x = userFilters.processPre (x, amounts);

        x = toneNetwork.processBeforeCompressor (x);

        auto l = x.left();
        auto r = stereo ? x.right() : 0.0f;

        if constexpr (stereo)
            compressor.processStereo (l, r, unlink);
        else
            compressor.processMono (l);

        x = toneNetwork.processAfterCompressor (StereoFloat::of (l, r)) * StereoFloat::both (pedalGain);

        if (engaged > 1.0e-6f)
            x = saturate (x);

        if (UserFilters::postFiltersRun (amounts))
            x = userFilters.processPost (x, amounts);

        x = x * StereoFloat::both (outGain);

        const auto wetAmount = engaged * mix;

        if constexpr (stereo)
        {
            l = x.left();
            r = x.right();

            if (limiterActive)
                limiter.processStereo (l, r, release, unlink, onAmount);

            const auto wet = delay.processStereo (StereoFloat::of (l, r), tap, polarity);
            const auto outL = dryL + wetAmount * (wet.left() - dryL);
            const auto outR = dryR + wetAmount * (wet.right() - dryR);
            left[i] = outL;
            right[i] = outR;
            raisePeak (outputPeakL, std::abs (outL));
            raisePeak (outputPeakR, std::abs (outR));
        }
        else
        {
            l = x.left();

            if (limiterActive)
                limiter.processMono (l, release, onAmount);

            const auto wet = delay.processMono (l, tap, polarity);
            const auto outL = dryL + wetAmount * (wet - dryL);
            left[i] = outL;
            raisePeak (outputPeakL, std::abs (outL));
        }
    }

    levels.inputPeak = inputPeak;
    levels.outputPeak[0] = outputPeakL;
    levels.outputPeak[1] = outputPeakR;
}

template void PedalSignalChain::runSampleLoop<true, true> (float*, float*, int, bool, BlockLevels&) noexcept;
template void PedalSignalChain::runSampleLoop<true, false> (float*, float*, int, bool, BlockLevels&) noexcept;
template void PedalSignalChain::runSampleLoop<false, true> (float*, float*, int, bool, BlockLevels&) noexcept;
template void PedalSignalChain::runSampleLoop<false, false> (float*, float*, int, bool, BlockLevels&) noexcept;

} // namespace Lumvex::dsp
