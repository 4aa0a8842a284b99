/*
 * Keeps the two-lane filter's coefficients in step with its rate, cutoff and resonance. Each
 * setter stores its value and calls update, which recomputes g, h and g + R2 and puts each value
 * in both lanes. prepare also clears the state first.
 */
#include "processor/dsp/StereoStateVariableFilter.h"

#include <juce_core/juce_core.h>

namespace Lumvex::dsp
{

void StereoStateVariableFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
    update();
}

void StereoStateVariableFilter::setCutoffFrequency (float newCutoffHz) noexcept
{
    cutoffFrequency = newCutoffHz;
    update();
}

void StereoStateVariableFilter::setResonance (float newResonance) noexcept
{
    resonance = newResonance;
    update();
}

void StereoStateVariableFilter::update() noexcept
{
    // The same mixed float/double expressions as the framework filter, so the coefficients match bit for bit.
    const auto gValue = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
    // R2 is the damping term 1 / resonance: with the default resonance of 1 / sqrt (2), R2 is
    // about 1.414.
    const auto r2Value = static_cast<float> (1.0 / resonance);
    const auto hValue = static_cast<float> (1.0 / (1.0 + r2Value * gValue + gValue * gValue));

    g = StereoFloat::both (gValue);
    h = StereoFloat::both (hValue);
    // The high-pass equation needs s1 scaled by g + R2, so the sum is stored here and each sample
    // spends one multiply instead of two.
    gPlusR2 = StereoFloat::both (gValue + r2Value);
}

} // namespace Lumvex::dsp
