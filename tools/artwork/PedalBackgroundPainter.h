#pragma once

#include "ArtworkPainter.h"

//==============================================================================
/**
    The editor's background ("PEDALS_BG.png", the whole 512 x 528 point canvas): a dark brushed
    chassis with the top bar, the input and output fader wells with their scales, and the stomp-box
    enclosure in the middle with its printed labels, knob scales, LED bezel, resting footswitch and
    screws. Every control of the editor lands on a spot prepared for it here.
*/
class PedalBackgroundPainter : public ArtworkPainter
{
public:
    juce::String getFileName() const override { return "PEDALS_BG.png"; }
    juce::Rectangle<int> getPointBounds() const override { return { 0, 0, 512, 528 }; }
    bool isOpaque() const override { return true; }

    /** Paints all layers without the surface textures. */
    void paint (juce::Graphics& g) const override;

    /** Paints the layers and textures each surface between them. */
    juce::Image render() const override;

    /** The stomp-box enclosure on the canvas. */
    static juce::Rectangle<float> enclosureBounds() { return { 124.0f, 78.0f, 264.0f, 436.0f }; }

private:
    // Layers, bottom to top.
    void paintChassis (juce::Graphics& g) const;
    void paintSurfaces (juce::Graphics& g) const;
    void paintHardwareAndPrint (juce::Graphics& g) const;

    void paintTopBar (juce::Graphics& g) const;
    void paintFaderWell (juce::Graphics& g, juce::Rectangle<float> fader, bool scaleOnLeft) const;
    void paintEnclosureBody (juce::Graphics& g) const;
    void paintEnclosureEdges (juce::Graphics& g) const;
    void paintKnobSeat (juce::Graphics& g, juce::Rectangle<float> knob, const juce::String& label) const;
    void paintBranding (juce::Graphics& g) const;

    static juce::Path enclosureFacePath();
    static void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
};
