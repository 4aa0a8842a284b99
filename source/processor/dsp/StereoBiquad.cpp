#include "processor/dsp/StereoBiquad.h"

namespace Lumvex::dsp
{

void StereoBiquad::setCoefficients (const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    jassert (coefficients.getFilterOrder() == 2);

    const auto* c = coefficients.coefficients.begin();
    b0 = StereoFloat::both (c[0]);
    b1 = StereoFloat::both (c[1]);
    b2 = StereoFloat::both (c[2]);
    a1 = StereoFloat::both (c[3]);
    a2 = StereoFloat::both (c[4]);

    // With b0 = 1, b1 = a1 and b2 = a2 both state updates cancel exactly (c x - c x = 0).
    identity = c[0] == 1.0f && c[1] == c[3] && c[2] == c[4];
    reset();
}

} // namespace Lumvex::dsp
