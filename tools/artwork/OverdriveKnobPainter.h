#pragma once

#include "ArtworkPainter.h"

//==============================================================================
/**
    The pedal knob ("DAZ_PEDALS_OD_KNOB.png"): a black knurled knob with a cream pointer at twelve
    o'clock. The editor rotates the whole image about its centre, so everything but the pointer is
    lit symmetrically (no highlight that would turn with the knob); the fixed shadow and the scale
    around it belong to the background.
*/
class OverdriveKnobPainter : public ArtworkPainter
{
public:
    /** Radius in points of the knob body inside its 80 x 80 rectangle. */
    static constexpr float bodyRadius = 31.0f;

    juce::String getFileName() const override { return "DAZ_PEDALS_OD_KNOB.png"; }
    juce::Rectangle<int> getPointBounds() const override { return { 0, 0, 80, 80 }; }
    void paint (juce::Graphics& g) const override;
};
