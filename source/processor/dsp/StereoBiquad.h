#pragma once

#include "processor/dsp/StereoFloat.h"

#include <juce_dsp/juce_dsp.h>

namespace Lumvex::dsp
{

/** A second-order IIR stage for two channels in transposed direct form II, computing exactly
    what a pair of the framework's IIR::Filter<float> objects computes for the same coefficients.
    A stage whose coefficients make it an exact identity (a peak or shelf with unity gain) is
    flagged, so the caller may skip it: with a cleared state it returns every input unchanged
    and its state stays zero.
*/
class StereoBiquad
{
public:
    /** Takes the framework's coefficients (b0, b1, b2, a1, a2 after normalisation) and clears the state. */
    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& coefficients);

    void reset() noexcept       { s1 = s2 = StereoFloat::zero(); }

    /** The state summed: not finite once any state is (for a cheap health check). */
    StereoFloat stateSum() const noexcept   { return s1 + s2; }

    bool isIdentity() const noexcept    { return identity; }

    StereoFloat process (StereoFloat x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    /** Puts back the right channel's state from a copy taken earlier (mono blocks leave it alone). */
    void restoreRightChannel (const StereoBiquad& saved) noexcept
    {
        s1 = s1.withRightOf (saved.s1);
        s2 = s2.withRightOf (saved.s2);
    }

    float getState (int index, int channel) const noexcept
    {
        const auto& s = index == 0 ? s1 : s2;
        return channel == 0 ? s.left() : s.right();
    }

private:
    StereoFloat b0 = StereoFloat::both (1.0f), b1 = StereoFloat::zero(), b2 = StereoFloat::zero(),
                a1 = StereoFloat::zero(), a2 = StereoFloat::zero();
    StereoFloat s1 = StereoFloat::zero(), s2 = StereoFloat::zero();
    bool identity = true;
};

} // namespace Lumvex::dsp
