#pragma once

#include "processor/dsp/StereoFloat.h"

namespace Lumvex::dsp
{

/** The framework's topology-preserving state-variable filter (StateVariableTPTFilter<float>)
    for two channels at once, with the same arithmetic and so the same output, and the cutoff
    maths done only when the cutoff is set.
*/
class StereoStateVariableFilter
{
public:
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept       { s1 = s2 = StereoFloat::zero(); }

    /** The state summed: not finite once any state is (for a cheap health check). */
    StereoFloat stateSum() const noexcept   { return s1 + s2; }

    /** The framework's setCutoffFrequency: g = tan (pi fc / fs), h = 1 / (1 + R2 g + g^2). */
    void setCutoffFrequency (float newCutoffHz) noexcept;
    void setResonance (float newResonance) noexcept;

    float getCutoffFrequency() const noexcept   { return cutoffFrequency; }

    /** Takes another filter's rate, cutoff, resonance and coefficients (not its state): the same
        as setting the same values here, without computing them again. */
    void copySettingsFrom (const StereoStateVariableFilter& other) noexcept
    {
        g = other.g;
        h = other.h;
        gPlusR2 = other.gPlusR2;
        sampleRate = other.sampleRate;
        cutoffFrequency = other.cutoffFrequency;
        resonance = other.resonance;
    }

    StereoFloat processHighPass (StereoFloat x) noexcept
    {
        const auto yHP = h * (x - s1 * gPlusR2 - s2);
        advance (yHP);
        return yHP;
    }

    StereoFloat processLowPass (StereoFloat x) noexcept
    {
        const auto yHP = h * (x - s1 * gPlusR2 - s2);
        return advance (yHP);
    }

    void restoreRightChannel (const StereoStateVariableFilter& saved) noexcept
    {
        s1 = s1.withRightOf (saved.s1);
        s2 = s2.withRightOf (saved.s2);
    }

private:
    /** Updates both integrators from the high-pass output and returns the low-pass output. */
    StereoFloat advance (StereoFloat yHP) noexcept
    {
        const auto yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const auto yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return yLP;
    }

    void update() noexcept;

    StereoFloat g = StereoFloat::zero(), h = StereoFloat::zero(), gPlusR2 = StereoFloat::zero();
    StereoFloat s1 = StereoFloat::zero(), s2 = StereoFloat::zero();
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / 1.4142135623730951);
};

} // namespace Lumvex::dsp
