#pragma once

#include "ArtworkPainter.h"

#include <vector>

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

    /** One word or number printed into the background, in points on the canvas. */
    struct PrintedText
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        juce::Justification justification;
        juce::Colour colour;

        void draw (juce::Graphics& g) const;
    };

    /** The cap height, in points, of the smallest print: scale figures, units and labels. At 75 %
        interface size it still stands over five pixels tall. */
    static constexpr float smallPrintCapHeight = 7.25f;

    /** Every word and number the background carries, in the order they are printed. */
    static std::vector<PrintedText> printedText();

private:
    // Layers, bottom to top.
    void paintChassis (juce::Graphics& g) const;
    void paintSurfaces (juce::Graphics& g) const;
    void paintHardwareAndPrint (juce::Graphics& g) const;

    void paintTopBar (juce::Graphics& g) const;
    void paintFaderWell (juce::Graphics& g, juce::Rectangle<float> fader, bool scaleOnLeft) const;
    void paintEnclosureBody (juce::Graphics& g) const;
    void paintEnclosureEdges (juce::Graphics& g) const;
    void paintKnobSeat (juce::Graphics& g, juce::Rectangle<float> knob) const;
    void paintBranding (juce::Graphics& g) const;

    static std::vector<PrintedText> topBarText();
    static std::vector<PrintedText> faderScaleText (juce::Rectangle<float> fader, bool scaleOnLeft);
    static std::vector<PrintedText> knobLabels();
    static std::vector<PrintedText> brandingText();

    static juce::Path enclosureFacePath();
    static void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
};
