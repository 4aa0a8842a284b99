#pragma once

#include "ArtworkPainter.h"

//==============================================================================
/**
    The small white knob ("PEDALS_WHITE_KNOB.png", 64 x 64 points): a light disc with a dark dot at
    twelve o'clock, the image counterpart of the settings panel's vector knobs.
*/
class WhiteKnobPainter : public ArtworkPainter
{
public:
    juce::String getFileName() const override { return "PEDALS_WHITE_KNOB.png"; }
    juce::Rectangle<int> getPointBounds() const override { return { 0, 0, 64, 64 }; }
    void paint (juce::Graphics& g) const override;
};
