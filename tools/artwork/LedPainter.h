#pragma once

#include "ArtworkPainter.h"

//==============================================================================
/**
    The status LED. The background carries the chrome bezel with a dark lens; the image
    ("ELE_PEDALS_OD_LED.png", 64 x 64 points) is the lit lens with its glow, shown over the bezel
    while the pedal is engaged and hidden while it is bypassed.
*/
class LedPainter : public ArtworkPainter
{
public:
    static constexpr float bezelRadius = 8.5f;
    static constexpr float lensRadius = 5.5f;

    juce::String getFileName() const override { return "ELE_PEDALS_OD_LED.png"; }
    juce::Rectangle<int> getPointBounds() const override { return { 0, 0, 64, 64 }; }
    void paint (juce::Graphics& g) const override;

    /** The bezel with an unlit lens, as printed on the background. */
    static void drawBezel (juce::Graphics& g, juce::Point<float> centre);
};
