#include "processor/dsp/PedalSignalChain.h"
#include "processor/dsp/FastMath.h"

#include <algorithm>

namespace Lumvex::dsp
{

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
    lastTargetsValid = false;
    compressorSettled = false;
    rampScratch.assign ((size_t) numRampArrays * (size_t) preparedBlockSize, 0.0f);
    keptFills.fill ({});
    // A retune happens at most every 32 samples, plus once when each of the two cutoff ramps arrives.
    const auto maximumRetunes = (size_t) (preparedBlockSize / 32 + 4);
    retuneScratch.assign (maximumRetunes, {});
    retunedSettings.assign (maximumRetunes, {});
    passScratch.assign (2 * (size_t) preparedBlockSize, 0.0f);
    targetScratch.assign (4 * (size_t) preparedBlockSize, 0.0f);
    kernels = &BlockKernels::best();
    tapWholeScratch.assign ((size_t) preparedBlockSize, 0);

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
        for (auto* gains : { limiter.gains().data(), compressor.gains().data() })
        {
            for (int i = 0; i < 3; ++i)
                if (! std::isfinite (gains[i]))
                    gains[i] = 1.0f;

            // Hand the gain over so that the level does not jump when the link changes.
            if (dualMono == 1)
                gains[0] = gains[1] = gains[2];
            else
                gains[2] = std::min (gains[0], gains[1]);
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

bool PedalSignalChain::hasFiniteState() const noexcept
{
    // One sum of every filter state and gain: a few vector additions per block. A NaN or infinity
    // anywhere makes it non-finite (so does an absurdly large state, which is broken as well).
    return ((userFilters.stateSum() + toneNetwork.stateSum()) + (compressor.stateSum() + limiter.stateSum())).isFinite();
}

void PedalSignalChain::recoverFromBrokenInput (float* left, float* right, int numSamples,
                                               const std::array<float, 4>& compressorGainsBefore,
                                               const std::array<float, 4>& limiterGainsBefore) noexcept
{
    // The filters restart from silence. The gains go back to where the block found them, so the
    // dynamics carry on at the level they had instead of ramping in again from unity.
    userFilters.resetStates();
    toneNetwork.reset();
    delay.reset();

    compressor.gains() = compressorGainsBefore;
    limiter.gains() = limiterGainsBefore;

    if (! compressor.stateSum().isFinite())
        compressor.resetGains();

    if (! limiter.stateSum().isFinite())
        limiter.resetGains();

    // The mix already keeps the output finite for clamped input; this guards the other causes.
    for (auto* channel : { left, right })
        if (channel != nullptr)
            for (int i = 0; i < numSamples; ++i)
                channel[i] = finiteOrZero (channel[i]);
}

//==============================================================================
BlockLevels PedalSignalChain::process (float* left, float* right, int numSamples, double hostSampleRate,
                                       const ChainParameters& parameters) noexcept
{
    BlockLevels levels;

    if (left == nullptr || numSamples <= 0 || preparedBlockSize <= 0)
        return levels;

    if (numSamples > preparedBlockSize)
    {
        // The ramp buffers hold one prepared block: longer blocks go through in pieces.
        for (int offset = 0; offset < numSamples; offset += preparedBlockSize)
        {
            const auto piece = process (left + offset, right != nullptr ? right + offset : nullptr,
                                        juce::jmin (preparedBlockSize, numSamples - offset), hostSampleRate, parameters);
            levels.inputPeak = juce::jmax (levels.inputPeak, piece.inputPeak);
            levels.outputPeak[0] = juce::jmax (levels.outputPeak[0], piece.outputPeak[0]);
            levels.outputPeak[1] = juce::jmax (levels.outputPeak[1], piece.outputPeak[1]);
        }

        return levels;
    }

    const auto stereo = right != nullptr;
    const auto fs = (float) sanitiseBlockRate (hostSampleRate);

    const auto unchanged = lastTargetsValid && stereo == lastTargetsStereo && fs == lastTargetSampleRate
                        && std::memcmp (&parameters, &lastParameters, sizeof (ChainParameters)) == 0;

    if (! unchanged)
    {
        setBlockTargets (parameters, stereo, fs, lastSensitivity);
        lastParameters = parameters;
        lastTargetSampleRate = fs;
        lastTargetsStereo = stereo;
        lastTargetsValid = true;
    }

    // The compressor's coefficients follow sensitivity, the snap ramp and the rate: when none of
    // them moved since the last update, there is nothing to look at.
    if (! (unchanged && compressorSettled))
        compressor.updateCoefficients (lastSensitivity, fs);

    compressorSettled = ! compressor.getSnapAmount().isSmoothing();

    const auto limiterActive = limiter.isActive();
    const auto ramping = anyRampInProgress (stereo, limiterActive);

    userFilters.applySteadyCutoffs();

    // The gains before the block, to carry on from if the block turns out broken.
    const auto compressorGainsBefore = compressor.gains();
    const auto limiterGainsBefore = limiter.gains();
    delay.beginBlock (stereo);

    if (stereo)
    {
        if (ramping)
            dispatchSampleLoop<true, true> (left, right, numSamples, limiterActive, levels);
        else
            dispatchSampleLoop<true, false> (left, right, numSamples, limiterActive, levels);
    }
    else
    {
        // A mono block works on the left channel only: keep the right filter states as they are.
        const auto savedFilters = userFilters;
        const auto savedTone = toneNetwork;

        if (ramping)
            dispatchSampleLoop<false, true> (left, nullptr, numSamples, limiterActive, levels);
        else
            dispatchSampleLoop<false, false> (left, nullptr, numSamples, limiterActive, levels);

        userFilters.restoreRightChannel (savedFilters);
        toneNetwork.restoreRightChannel (savedTone);
    }

    // An absurd input sample (clamped on the way in) or any state that went non-finite would
    // leave the filters ringing or poisoned for good: that block is lost, the next starts clean.
    if (levels.inputPeak >= largestInputLevel || ! hasFiniteState())
        recoverFromBrokenInput (left, right, numSamples, compressorGainsBefore, limiterGainsBefore);

    // The snap ramp's value is only read before a block, so it can advance after the loop.
    compressor.getSnapAmount().advance (numSamples);

    if (! limiterActive)
        limiter.finishIdleBlock (numSamples);

    return levels;
}

//==============================================================================
template <bool stereo, bool ramping>
void PedalSignalChain::dispatchSampleLoop (float* left, float* right, int numSamples, bool limiterActive,
                                           BlockLevels& levels) noexcept
{
    // Unity-gain tone stages are exact identities and are normally left out; the general form
    // runs all nine stages (an identity stage with a clear state changes nothing either way).
    if (toneNetwork.getNumActiveBefore() == 1 && toneNetwork.getNumActiveAfter() == 2)
        runSampleLoop<stereo, ramping, 1, 2> (left, right, numSamples, limiterActive, levels);
    else
        runSampleLoop<stereo, ramping, 2, 7> (left, right, numSamples, limiterActive, levels);
}

template <bool stereo, bool ramping, size_t numToneBefore, size_t numToneAfter>
void PedalSignalChain::runSampleLoop (float* __restrict left, float* __restrict right, int numSamples,
                                      bool limiterActive, BlockLevels& levels) noexcept
{
    // Work on local copies of most stages' state, so that it lives in registers for the block.
    // The user filters are the exception: their state does not fit in registers anyway, and
    // copying them in and out cost more per block than working on them in place.
    std::array<StereoBiquad, numToneBefore> toneBefore;
    std::array<StereoBiquad, numToneAfter> toneAfter;
    toneNetwork.copyStagesTo (toneBefore, toneAfter);
    auto& filters = userFilters;
    auto comp = compressor;
    auto lim = limiter;
    auto line = delay.openLine();

    // Values for a block without ramps; a ramping block reads them from the ramp arrays.
    auto inGain = inputGainLin.smoother().getCurrentValue();
    auto outGain = outputGainLin.smoother().getCurrentValue();
    auto pedalGain = pedalOutputLin.smoother().getCurrentValue();
    auto engaged = engagedAmount.getCurrentValue();
    auto mix = mixAmount.getCurrentValue();
    auto unlink = stereo ? juce::jlimit (0.0f, 1.0f, dualMonoAmount.getCurrentValue()) : 1.0f;
    auto onAmount = lim.getOnAmount().getCurrentValue();
    auto release = lim.getRelease().getCurrentValue();
    auto polarity = delay.getPolaritySign().getCurrentValue();
    auto tap = delay.makeTap (delay.getDelaySamples().getCurrentValue());
    auto amounts = filters.getCurrentAmounts();

    int numRetunes = 0;

    if constexpr (ramping)
    {
        // Each ramp advances exactly as getNextValue would, one value per sample.
        // Usually only one or two of them move: the steady ones are not written again.
        fillRamp (inputGainLin.smoother(), inputGainRamp, numSamples);
        fillRamp (outputGainLin.smoother(), outputGainRamp, numSamples);
        fillRamp (pedalOutputLin.smoother(), pedalGainRamp, numSamples);
        fillRamp (engagedAmount, engagedRamp, numSamples);
        fillRamp (mixAmount, mixRamp, numSamples);

        if constexpr (stereo)
        {
            // The kept value is the unclamped one; the array holds it clamped.
            if (fillRamp (dualMonoAmount, unlinkRamp, numSamples))
            {
                auto* u = ramp (unlinkRamp);

                for (int i = 0; i < numSamples; ++i)
                    u[i] = juce::jlimit (0.0f, 1.0f, u[i]);
            }
        }

        if (limiterActive)
        {
            fillRamp (lim.getOnAmount(), limiterOnRamp, numSamples);
            fillRamp (lim.getRelease(), limiterReleaseRamp, numSamples);
        }

        if (fillRamp (delay.getDelaySamples(), delayRamp, numSamples))
            delay.makeTaps (ramp (delayRamp), tapWholeScratch.data(), ramp (delayFractionRamp), numSamples);
        fillRamp (delay.getPolaritySign(), polarityRamp, numSamples);
        numRetunes = filters.fillRamps (ramp (postRamp), ramp (highPassOnRamp), ramp (lowPassOnRamp),
                                        ramp (highPassCutoffRamp), ramp (lowPassCutoffRamp),
                                        retuneScratch.data(), numSamples, keptFills.data() + postRamp);
    }

    const auto* inGainRamp = ramp (inputGainRamp);
    const auto* outGainRampValues = ramp (outputGainRamp);
    const auto* pedalGainRampValues = ramp (pedalGainRamp);
    const auto* engagedRampValues = ramp (engagedRamp);
    const auto* mixRampValues = ramp (mixRamp);
    const auto* unlinkRampValues = ramp (unlinkRamp);
    const auto* onRampValues = ramp (limiterOnRamp);
    const auto* releaseRampValues = ramp (limiterReleaseRamp);
    const auto* tapWholeValues = tapWholeScratch.data();
    const auto* tapFractionValues = ramp (delayFractionRamp);
    const auto* polarityRampValues = ramp (polarityRamp);
    const auto* postRampValues = ramp (postRamp);
    const auto* highPassOnRampValues = ramp (highPassOnRamp);
    const auto* lowPassOnRampValues = ramp (lowPassOnRamp);

    auto inputPeak = StereoFloat::zero(), outputPeak = StereoFloat::zero();

    // The loop runs in passes over the block. The recursive stages (filters, the compressor's
    // and the limiter's gain smoothing) keep their own passes, each with a short chain of
    // dependent work per frame, so that the processor overlaps neighbouring frames; the stages
    // without feedback (the gain targets, the saturation) run over the whole block at once.
    // Every sample sees exactly the operations it saw in one pass per sample.
    // A ramping cutoff is re-applied between samples; the filters stay fixed in between.
    auto* const between = passScratch.data();
    auto* const targets = targetScratch.data();
    const auto& blockKernels = *kernels;

    // Retunes reach the two placements in different passes, so a ramping block keeps the
    // after-pedal filters in a second copy; a steady block uses one.
    std::optional<UserFilters> postFilterCopy;

    if constexpr (ramping)
        postFilterCopy.emplace (filters);

    auto& postFilters = ramping ? *postFilterCopy : filters;

    // Each pass that filters runs the stretches between retunes as loops of their own and
    // retunes in between, so the samples themselves need no check.
    const auto stretchEnd = [&] (int retune)
    {
        return retune < numRetunes ? juce::jmin (retuneScratch[(size_t) retune].sample, numSamples) : numSamples;
    };

    // Input gain, the user filters before the pedal and the tone stages before the compressor.
    for (int i = 0, nextRetune = 0;; ++nextRetune)
    {
        for (const auto end = stretchEnd (nextRetune); i < end; ++i)
        {
            // In a ramping block each value is read where it is used, which keeps few of them live.
            const auto at = [i] (const float* values, float steady) { return ramping ? values[i] : steady; };

            if constexpr (ramping)
                amounts = { postRampValues[i], highPassOnRampValues[i], lowPassOnRampValues[i] };

            const auto dry = (stereo ? StereoFloat::loadChannels (left + i, right + i) : StereoFloat::loadLeft (left + i)).finiteOrZero();

            // Clamped, so +30 dB on a huge sample cannot overflow to infinity inside the chain.
            auto x = (dry * StereoFloat::both (at (inGainRamp, inGain))).clampedTo (largestInputLevel);
            inputPeak = StereoFloat::max (inputPeak, x.magnitude());

            if (UserFilters::preFiltersRun (amounts))
                x = filters.processPre (x, amounts);

            for (auto& stage : toneBefore)
                x = stage.process (x);

            x.store (between + 2 * i);
        }

        if (nextRetune >= numRetunes || i >= numSamples)
            break;

        const auto& retune = retuneScratch[(size_t) nextRetune];
        filters.updateFilterCutoffs (retune.highPassCutoff, retune.lowPassCutoff, retune.force);
        retunedSettings[(size_t) nextRetune] = filters.getPostSettings();
    }

    // The compressor: its targets for the block, then the gain smoothing, the rest of the tone
    // network and the pedal output.
    comp.computeTargets (blockKernels, between, targets, numSamples);

    if constexpr (stereo)
    {
        auto gains = comp.loadGains();

        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = [i] (const float* values, float steady) { return ramping ? values[i] : steady; };
            auto x = comp.applyStereo (StereoFloat::load (between + 2 * i), targets + 4 * i, at (unlinkRampValues, unlink), gains);

            for (auto& stage : toneAfter)
                x = stage.process (x);

            (x * StereoFloat::both (at (pedalGainRampValues, pedalGain))).store (between + 2 * i);
        }

        comp.storeGains (gains);
    }
    else
    {
        auto gain = comp.gains()[0];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = [i] (const float* values, float steady) { return ramping ? values[i] : steady; };
            auto x = StereoFloat::of (comp.applyMono (between[2 * i], targets[4 * i], gain), 0.0f);

            for (auto& stage : toneAfter)
                x = stage.process (x);

            (x * StereoFloat::both (at (pedalGainRampValues, pedalGain))).store (between + 2 * i);
        }

        comp.gains()[0] = gain;
    }

    // The saturation while the effect is engaged.
    if constexpr (ramping)
        blockKernels.saturate (between, numSamples, engagedRampValues);
    else if (engaged > 1.0e-6f)
        blockKernels.saturate (between, numSamples, nullptr);

    // The user filters after the pedal and the output gain.
    for (int i = 0, nextRetune = 0;; ++nextRetune)
    {
        for (const auto end = stretchEnd (nextRetune); i < end; ++i)
        {
            // In a ramping block each value is read where it is used, which keeps few of them live.
            const auto at = [i] (const float* values, float steady) { return ramping ? values[i] : steady; };

            if constexpr (ramping)
                amounts = { postRampValues[i], highPassOnRampValues[i], lowPassOnRampValues[i] };

            auto x = StereoFloat::load (between + 2 * i);

            if (UserFilters::postFiltersRun (amounts))
                x = postFilters.processPost (x, amounts);

            (x * StereoFloat::both (at (outGainRampValues, outGain))).store (between + 2 * i);
        }

        if (nextRetune >= numRetunes || i >= numSamples)
            break;

        postFilters.applyPostSettings (retunedSettings[(size_t) nextRetune]);
    }

    // The limiter (its targets for the block, then the gain recursion), the alignment delay with
    // polarity and the dry/wet mix.
    if (limiterActive)
        PeakLimiter::computeTargets (blockKernels, between, targets, numSamples);

    auto limiterGains = lim.loadGains();
    auto limiterGain = lim.gains()[0];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto at = [i] (const float* values, float steady) { return ramping ? values[i] : steady; };
        auto x = StereoFloat::load (between + 2 * i);
        const auto engagedNow = at (engagedRampValues, engaged);

        if (limiterActive)
        {
            if constexpr (stereo)
                x = PeakLimiter::applyStereo (x, targets + 4 * i, at (releaseRampValues, release),
                                              at (unlinkRampValues, unlink), at (onRampValues, onAmount), limiterGains);
            else
                x = StereoFloat::of (PeakLimiter::applyMono (x.left(), targets[4 * i], at (releaseRampValues, release),
                                                             at (onRampValues, onAmount), limiterGain), 0.0f);
        }

        if constexpr (ramping)
            tap = { tapWholeValues[i], tapFractionValues[i] };

        const auto polarityNow = at (polarityRampValues, polarity);
        const auto wet = stereo ? AlignmentDelay::processStereo (line, x, tap, polarityNow)
                                : StereoFloat::of (AlignmentDelay::processMono (line, x.left(), tap, polarityNow), 0.0f);

        const auto dry = (stereo ? StereoFloat::loadChannels (left + i, right + i) : StereoFloat::loadLeft (left + i)).finiteOrZero();
        const auto out = dry + StereoFloat::both (engagedNow * at (mixRampValues, mix)) * (wet - dry);
        outputPeak = StereoFloat::max (outputPeak, out.finiteMagnitude());

        left[i] = out.left();

        if constexpr (stereo)
            right[i] = out.right();
    }

    if (limiterActive)
    {
        if constexpr (stereo)
            lim.storeGains (limiterGains);
        else
            lim.gains()[0] = limiterGain;
    }

    if constexpr (ramping)
        filters.takePostFiltersFrom (postFilters);

    toneNetwork.copyStagesFrom (toneBefore, toneAfter);
    compressor.gains() = comp.gains();     // the loop changes nothing else of the compressor
    limiter = lim;
    delay.closeLine (line);

    levels.inputPeak = std::max (inputPeak.left(), inputPeak.right());
    levels.outputPeak[0] = outputPeak.left();
    levels.outputPeak[1] = outputPeak.right();
}

} // namespace Lumvex::dsp
