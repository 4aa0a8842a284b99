/*
 * Drives the user's before-pedal and after-pedal state-variable filters from five linear ramps:
 * two cutoffs, two on/off amounts and the placement crossfade. setTargets sets the targets once
 * per block. After that, advance steps the ramps one sample at a time and retunes the filters
 * itself, or fillRamps renders a whole block of ramp values plus a list of retune points for the
 * caller to apply. Both follow one rule while a cutoff ramps: retune when the countdown is used up
 * or a ramp arrives, then restart it at 31. New cutoffs are designed on the before-pedal filters
 * and copied to the after-pedal ones.
 */
#include "processor/dsp/UserFilters.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace Lumvex::dsp
{

namespace
{
    // The resonance of a Butterworth response, as the framework filter uses it by default.
    const float butterworthResonance = static_cast<float> (1.0 / std::sqrt (2.0));
}

//==============================================================================
bool UserFilters::isHighpassActive (float hz) noexcept
{
    // Rounding comes first, so 9.5 Hz rounds to 10 and is active, 9.4 rounds to 9 and is off, and
    // the fallback 0 is off.
    return std::round (hz) >= 10.0f;
}

bool UserFilters::isLowpassActive (float hz) noexcept
{
    // The fallback 20001 rounds past 20000 and switches the low-pass off, while 20000.4 rounds to
    // 20000 and stays on.
    return std::round (hz) <= 20000.0f;
}

float UserFilters::clampCutoffHighpass (float hz) noexcept
{
    const auto r = std::round (hz);
    // Below 10 Hz the result is 10 and above 20 kHz it is 20000, so 25000 gives 20000.
    return r >= 10.0f ? std::min (r, 20000.0f) : 10.0f;
}

float UserFilters::clampCutoffLowpass (float hz, float sampleRate) noexcept
{
    const auto r = std::round (hz);
    const auto c = r <= 20000.0f ? std::clamp (r, 10.0f, 20000.0f) : 20000.0f;
    // At 32 kHz a request of 18000 Hz ends at 0.49 x 32000 = 15680 Hz.
    return std::min (0.49f * sampleRate, c);
}

//==============================================================================
void UserFilters::prepare (double sampleRate, float hpfHz, float lpfHz, int placement)
{
    // Both cutoffs stay below the filters' own Nyquist limit (see setTargets).
    highestCutoff = 0.49f * (float) sampleRate;
    // clampCutoffHighpass has no rate, so the prepared rate's limit is applied here as well.
    const auto highCutoff = std::min (clampCutoffHighpass (hpfHz), highestCutoff);
    const auto lowCutoff = std::min (clampCutoffLowpass (lpfHz, (float) sampleRate), highestCutoff);

    // Each setter recomputes the coefficients, so setting the resonance before the cutoffs means
    // every later cutoff is designed with the final resonance.
    for (auto* f : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
    {
        f->prepare (sampleRate);
        f->setResonance (butterworthResonance);
    }

    preHighPass.setCutoffFrequency (highCutoff);
    postHighPass.setCutoffFrequency (highCutoff);
    preLowPass.setCutoffFrequency (lowCutoff);
    postLowPass.setCutoffFrequency (lowCutoff);

    appliedHpfCutoff = highCutoff;
    appliedLpfCutoff = lowCutoff;
    // With the countdown at zero, the first ramping sample after preparing retunes at once.
    filterRetuneCountdown = 0;

    for (auto* f : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
        f->reset();

    // The high-pass switch ramp is given 0.04, twice the 0.02 of the other four ramps.
    hpfCutoff.jumpTo (sampleRate, 0.02, highCutoff);
    lpfCutoff.jumpTo (sampleRate, 0.02, lowCutoff);
    hpfOn.jumpTo (sampleRate, 0.04, isHighpassActive (hpfHz) ? 1.0f : 0.0f);
    lpfOn.jumpTo (sampleRate, 0.02, isLowpassActive (lpfHz) ? 1.0f : 0.0f);
    postAmount.jumpTo (sampleRate, 0.02, placement == 1 ? 1.0f : 0.0f);
}

void UserFilters::setTargets (float hpfHz, float lpfHz, int placement, float sampleRate) noexcept
{
    postAmount.setTargetValue (placement == 1 ? 1.0f : 0.0f);

    const auto highActive = isHighpassActive (hpfHz);
    const auto lowActive = isLowpassActive (lpfHz);

    // A filter that is switching off keeps its previous cutoff target, so it fades out at the
    // frequency it was running at.
    if (highActive)
    {
        // A cutoff at or past half the rate the filters run at makes them unstable (tan turns
        // negative): limit it as the low-pass already is, and to the prepared rate, because
        // at 8 kHz the block rule computes with 44.1 kHz while the filters run at 8 kHz.
        const auto cutoff = std::min (clampCutoffHighpass (hpfHz), highestCutoff);

        // A new target zeroes the countdown, so the first sample of the new ramp retunes at once
        // rather than up to 31 samples late.
        if (cutoff != hpfCutoff.getTargetValue())
            filterRetuneCountdown = 0;

        hpfCutoff.setTargetValue (cutoff);
    }

    if (lowActive)
    {
        const auto cutoff = std::min (clampCutoffLowpass (lpfHz, sampleRate), highestCutoff);

        if (cutoff != lpfCutoff.getTargetValue())
            filterRetuneCountdown = 0;

        lpfCutoff.setTargetValue (cutoff);
    }

    hpfOn.setTargetValue (highActive ? 1.0f : 0.0f);
    lpfOn.setTargetValue (lowActive ? 1.0f : 0.0f);
}

UserFilters::Amounts UserFilters::advance() noexcept
{
    // The ramp states are read before stepping, so the step that ends a ramp can be recognised as
    // an arrival.
    const auto highWasRamping = hpfCutoff.isSmoothing();
    const auto lowWasRamping = lpfCutoff.isSmoothing();

    hpfCutoff.getNextValue();
    lpfCutoff.getNextValue();

    Amounts amounts;
    amounts.highPassOn = hpfOn.getNextValue();
    amounts.lowPassOn = lpfOn.getNextValue();
    amounts.post = postAmount.getNextValue();

    if (highWasRamping || lowWasRamping)
    {
        const auto arrived = (highWasRamping && ! hpfCutoff.isSmoothing())
                          || (lowWasRamping && ! lpfCutoff.isSmoothing());

        // An arrival forces a retune even in mid-countdown, and passes force so the final value is
        // applied even when it equals the one already applied.
        if (filterRetuneCountdown <= 0 || arrived)
        {
            updateFilterCutoffs (hpfCutoff.getCurrentValue(), lpfCutoff.getCurrentValue(), arrived);
            // 31 samples counted down plus this retune sample gives one retune every 32 samples.
            filterRetuneCountdown = 31;
        }
        else
        {
            --filterRetuneCountdown;
        }
    }

    return amounts;
}

int UserFilters::fillRamps (float* post, float* highPassOn, float* lowPassOn, float* highPassCutoffs,
                            float* lowPassCutoffs, Retune* retunes, int numSamples,
                            LinearSmoother::SteadyFill* keptAmounts) noexcept
{
    if (keptAmounts != nullptr)
    {
        postAmount.fillKeeping (post, numSamples, keptAmounts[0]);
        hpfOn.fillKeeping (highPassOn, numSamples, keptAmounts[1]);
        lpfOn.fillKeeping (lowPassOn, numSamples, keptAmounts[2]);
    }
    else
    {
        postAmount.fill (post, numSamples);
        hpfOn.fill (highPassOn, numSamples);
        lpfOn.fill (lowPassOn, numSamples);
    }

    // Sample i is "while a cutoff ramps" when a ramp had steps left before it; a ramp arrives
    // at the sample that takes its last step.
    const auto highSteps = hpfCutoff.getRemainingSteps();
    const auto lowSteps = lpfCutoff.getRemainingSteps();
    // Only samples where a cutoff ramp still had steps are rendered: 10 and 40 remaining steps in
    // a 64-sample block give 40.
    const auto rampingSamples = juce::jmin (numSamples, juce::jmax (highSteps, lowSteps));

    if (rampingSamples <= 0)
        return 0;

    hpfCutoff.fill (highPassCutoffs, rampingSamples);
    lpfCutoff.fill (lowPassCutoffs, rampingSamples);

    // Per sample the rule is: retune when the countdown is used up or a ramp arrives (then the
    // countdown restarts at 31), otherwise count down. Jump from one retune to the next.
    int numRetunes = 0;
    auto countdown = filterRetuneCountdown;
    // A ramp with n steps left takes its last step at block sample n - 1. A ramp with no steps
    // gives -1, which the arrival test never matches.
    const auto highArrival = highSteps - 1, lowArrival = lowSteps - 1;

    for (int i = 0; i < rampingSamples;)
    {
        // With countdown c, the next retune comes c samples on, or at once when c is 0 or below: a
        // countdown of 5 from sample 0 retunes at 5, then 37 and 69.
        auto next = i + juce::jmax (countdown, 0);

        for (const auto arrival : { highArrival, lowArrival })
            if (arrival >= i && arrival < next)
                next = arrival;

        if (next >= rampingSamples)
        {
            // No retune is left in this block, so the countdown is reduced by the samples walked,
            // just as advance would have counted it down one sample at a time.
            countdown -= rampingSamples - i;
            break;
        }

        const auto arrived = next == highArrival || next == lowArrival;
        retunes[numRetunes++] = { next, highPassCutoffs[next], lowPassCutoffs[next], arrived };
        countdown = 31;
        i = next + 1;
    }

    filterRetuneCountdown = countdown;
    return numRetunes;
}

void UserFilters::updateFilterCutoffs (float hpfHz, float lpfHz, bool force) noexcept
{
    // Comparing with the applied cutoff skips the tan computation when nothing changed. The
    // after-pedal filter copies the newly designed coefficients instead of designing them again.
    if (force || hpfHz != appliedHpfCutoff)
    {
        preHighPass.setCutoffFrequency (hpfHz);
        postHighPass.copySettingsFrom (preHighPass);
        appliedHpfCutoff = hpfHz;
    }

    if (force || lpfHz != appliedLpfCutoff)
    {
        preLowPass.setCutoffFrequency (lpfHz);
        postLowPass.copySettingsFrom (preLowPass);
        appliedLpfCutoff = lpfHz;
    }
}

// Cutoffs, coefficients and ramps are kept, so processing resumes at the same settings from a
// cleared state.
void UserFilters::resetStates() noexcept
{
    for (auto* f : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
        f->reset();
}

void UserFilters::restoreRightChannel (const UserFilters& saved) noexcept
{
    preHighPass.restoreRightChannel (saved.preHighPass);
    preLowPass.restoreRightChannel (saved.preLowPass);
    postHighPass.restoreRightChannel (saved.postHighPass);
    postLowPass.restoreRightChannel (saved.postLowPass);
}

} // namespace Lumvex::dsp
