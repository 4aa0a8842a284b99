#pragma once

#include "processor/dsp/LinearSmoother.h"
#include "processor/dsp/StereoStateVariableFilter.h"

namespace Lumvex::dsp
{

/** The user's high-pass and low-pass filters, placed before or after the pedal. Both placements
    keep their own filters; a placement change crossfades between them over 20 ms, and switching
    a filter off fades its output out instead of moving its cutoff. A ramping cutoff is re-applied
    every 32 samples and exactly when the ramp ends.
*/
class UserFilters
{
public:
    /** The smoothed amounts of one sample. */
    struct Amounts
    {
        float post = 0.0f;      // 0 = filters before the pedal, 1 = after it
        float highPassOn = 0.0f;
        float lowPassOn = 0.0f;
    };

    //==============================================================================
    static bool isHighpassActive (float hz) noexcept;
    static bool isLowpassActive (float hz) noexcept;
    static float clampCutoffHighpass (float hz) noexcept;
    static float clampCutoffLowpass (float hz, float sampleRate) noexcept;

    //==============================================================================
    /** Prepares all four filters for the rate, sets their types, resonance and cutoffs, clears
        them and makes every ramp jump to the given settings (placement 1 = after the pedal). */
    void prepare (double sampleRate, float hpfHz, float lpfHz, int placement);

    /** Per-block targets; hpfHz and lpfHz already carry their fallbacks (0 and 20001). */
    void setTargets (float hpfHz, float lpfHz, int placement, float sampleRate) noexcept;

    /** True while any of the five ramps is in progress. */
    bool isRamping() const noexcept
    {
        return hpfCutoff.isSmoothing() || lpfCutoff.isSmoothing() || hpfOn.isSmoothing()
            || lpfOn.isSmoothing() || postAmount.isSmoothing();
    }

    /** Before a block without ramps: applies the current cutoffs when they changed. */
    void applySteadyCutoffs() noexcept
    {
        if (! hpfCutoff.isSmoothing() && ! lpfCutoff.isSmoothing())
            updateFilterCutoffs (hpfCutoff.getCurrentValue(), lpfCutoff.getCurrentValue(), false);
    }

    /** The amounts to use for a whole block without ramps. */
    Amounts getCurrentAmounts() const noexcept
    {
        return { postAmount.getCurrentValue(), hpfOn.getCurrentValue(), lpfOn.getCurrentValue() };
    }

    /** Advances every ramp one sample and applies the retune rule. */
    Amounts advance() noexcept;

    /** A retune that the ramp rule asks for before a given sample of the block. */
    struct Retune
    {
        int sample;
        float highPassCutoff, lowPassCutoff;
        bool force;
    };

    /** advance() for a whole block at once: the amounts go to the three arrays, the cutoffs (scratch)
        to the next two and the retunes to the list (at most numSamples of them); returns the number of retunes. The filters
        themselves are not touched: apply each retune before processing its sample. With
        keptAmounts (three entries), the amount buffers keep their contents between blocks and
        a steady amount is not written again (see LinearSmoother::fillKeeping). */
    int fillRamps (float* post, float* highPassOn, float* lowPassOn, float* highPassCutoffs,
                   float* lowPassCutoffs, Retune* retunes, int numSamples,
                   LinearSmoother::SteadyFill* keptAmounts = nullptr) noexcept;

    /** Sets the cutoffs of both placements (always when forced, otherwise only when they changed). */
    void updateFilterCutoffs (float hpfHz, float lpfHz, bool force) noexcept;

    static bool preFiltersRun (const Amounts& a) noexcept      { return 1.0f - a.post > 1.0e-6f; }
    static bool postFiltersRun (const Amounts& a) noexcept     { return a.post > 1.0e-6f; }

    StereoFloat processPre (StereoFloat x, const Amounts& a) noexcept
    {
        return blend (x, filter (preHighPass, preLowPass, x, a), StereoFloat::both (1.0f - a.post));
    }

    StereoFloat processPost (StereoFloat x, const Amounts& a) noexcept
    {
        return blend (x, filter (postHighPass, postLowPass, x, a), StereoFloat::both (a.post));
    }

    /** The after-pedal filters (state and settings) from another copy of this object: a block
        that runs the two placements in separate passes works on two copies and joins them. */
    void takePostFiltersFrom (const UserFilters& other) noexcept
    {
        postHighPass = other.postHighPass;
        postLowPass = other.postLowPass;
    }

    /** The after-pedal filters' settings (cutoffs and coefficients) without their state. */
    struct PostSettings
    {
        StereoStateVariableFilter highPass, lowPass;
    };

    PostSettings getPostSettings() const noexcept     { return { postHighPass, postLowPass }; }

    void applyPostSettings (const PostSettings& settings) noexcept
    {
        postHighPass.copySettingsFrom (settings.highPass);
        postLowPass.copySettingsFrom (settings.lowPass);
    }

    /** Clears the four filters' states; settings and ramps stay as they are. */
    void resetStates() noexcept;

    /** All four filters' states summed: not finite once any state is. */
    StereoFloat stateSum() const noexcept
    {
        return (preHighPass.stateSum() + preLowPass.stateSum()) + (postHighPass.stateSum() + postLowPass.stateSum());
    }

    /** Puts back the right channel's filter states from a copy (mono blocks leave them alone). */
    void restoreRightChannel (const UserFilters& saved) noexcept;

    float getAppliedHighPassCutoff() const noexcept     { return appliedHpfCutoff; }
    float getAppliedLowPassCutoff() const noexcept      { return appliedLpfCutoff; }
    const LinearSmoother& getHighPassCutoff() const noexcept    { return hpfCutoff; }
    const LinearSmoother& getLowPassCutoff() const noexcept     { return lpfCutoff; }

private:
    static StereoFloat filter (StereoStateVariableFilter& highPass, StereoStateVariableFilter& lowPass,
                               StereoFloat x, const Amounts& amounts) noexcept
    {
        const auto y = highPass.processHighPass (x);
        const auto a = x + StereoFloat::both (amounts.highPassOn) * (y - x);
        const auto z = lowPass.processLowPass (a);
        return a + StereoFloat::both (amounts.lowPassOn) * (z - a);
    }

    static StereoFloat blend (StereoFloat x, StereoFloat filtered, StereoFloat weight) noexcept
    {
        return x + weight * (filtered - x);
    }

    StereoStateVariableFilter preHighPass, preLowPass, postHighPass, postLowPass;
    LinearSmoother hpfCutoff, lpfCutoff, hpfOn, lpfOn, postAmount;
    int filterRetuneCountdown = 0;
    float appliedHpfCutoff = -1.0f, appliedLpfCutoff = -1.0f;
    float highestCutoff = 20000.0f;     // 0.49 x the rate the filters were prepared for
};

} // namespace Lumvex::dsp
