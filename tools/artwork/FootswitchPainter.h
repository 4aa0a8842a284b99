#pragma once

#include "ArtworkPainter.h"

//==============================================================================
/**
    The bypass footswitch. The background carries the switch at rest; the image
    ("DAZ_PEDALS_CMP_TOGGLE.png", 48 x 48 points) is the switch pushed down, which the editor shows
    only while the mouse holds it.
*/
class FootswitchPainter : public ArtworkPainter
{
public:
    juce::String getFileName() const override { return "DAZ_PEDALS_CMP_TOGGLE.png"; }
    juce::Rectangle<int> getPointBounds() const override { return { 0, 0, 48, 48 }; }
    void paint (juce::Graphics& g) const override;

    /** Draws the whole switch (shadow, nut, washer and cap) centred on centre. */
    static void drawSwitch (juce::Graphics& g, juce::Point<float> centre, bool pressed);
};
