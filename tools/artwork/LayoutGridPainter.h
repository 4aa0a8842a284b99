#pragma once

#include "ArtworkPainter.h"

//==============================================================================
/**
    A transparent design grid over the whole canvas ("PEDALS Grid.png"): a faint line every 8
    points, a stronger one every 32 and the canvas centre lines in the accent colour. Laid over
    the background it shows how the controls sit on the 8-point grid.
*/
class LayoutGridPainter : public ArtworkPainter
{
public:
    juce::String getFileName() const override { return "PEDALS Grid.png"; }
    juce::Rectangle<int> getPointBounds() const override { return { 0, 0, 512, 528 }; }
    void paint (juce::Graphics& g) const override;
};
