#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

//==============================================================================
/**
    Where the editor puts its controls on the 512 x 528 point canvas. The background is drawn
    around these rectangles: every control paints itself on top, so the artwork frames them and
    leaves them clean.
*/
class EditorLayout
{
public:
    struct Control
    {
        const char* name;
        juce::Rectangle<float> bounds;
    };

    static constexpr int canvasWidth = 512;
    static constexpr int canvasHeight = 528;

    /** The top bar (preset bar, slot and settings buttons) ends here; the bypass dimmer starts here. */
    static constexpr float topBarHeight = 64.0f;

    static juce::Rectangle<float> canvas() { return { 0.0f, 0.0f, (float) canvasWidth, (float) canvasHeight }; }

    // Top bar
    static juce::Rectangle<float> infoPanelHitbox() { return { 16.0f, 0.0f, 128.0f, 64.0f }; }
    static juce::Rectangle<float> previousPresetButton() { return { 134.0f, 15.0f, 34.0f, 34.0f }; }
    static juce::Rectangle<float> presetDisplayButton() { return { 168.0f, 15.0f, 176.0f, 34.0f }; }
    static juce::Rectangle<float> nextPresetButton() { return { 344.0f, 15.0f, 34.0f, 34.0f }; }
    static juce::Rectangle<float> slotAButton() { return { 386.0f, 15.0f, 34.0f, 34.0f }; }
    static juce::Rectangle<float> slotBButton() { return { 420.0f, 15.0f, 34.0f, 34.0f }; }
    static juce::Rectangle<float> settingsButton() { return { 462.0f, 15.0f, 34.0f, 34.0f }; }

    // Pedal
    static juce::Rectangle<float> sensitivityKnob() { return { 150.0f, 112.0f, 80.0f, 80.0f }; }
    static juce::Rectangle<float> outputKnob() { return { 277.0f, 112.0f, 80.0f, 80.0f }; }
    static juce::Rectangle<float> snapKnob() { return { 215.0f, 192.0f, 80.0f, 80.0f }; }
    static juce::Rectangle<float> led() { return { 224.0f, 288.0f, 64.0f, 64.0f }; }
    static juce::Rectangle<float> bypassToggle() { return { 232.0f, 360.0f, 48.0f, 48.0f }; }

    // Faders and meters
    static juce::Rectangle<float> inputMeter() { return { 64.0f, 176.0f, 8.0f, 176.0f }; }
    static juce::Rectangle<float> outputMeter() { return { 440.0f, 176.0f, 8.0f, 176.0f }; }
    static juce::Rectangle<float> inputFader() { return { 28.0f, 146.0f, 80.0f, 298.0f }; }
    static juce::Rectangle<float> outputFader() { return { 404.0f, 146.0f, 80.0f, 298.0f }; }

    // Panels that open over the canvas
    static juce::Rectangle<float> infoPanel() { return { 8.0f, 72.0f, 240.0f, 288.0f }; }
    static juce::Rectangle<float> settingsPanel() { return { 256.0f, 72.0f, 240.0f, 344.0f }; }

    /** Every control that sits directly on the canvas, for the alignment preview. */
    static std::vector<Control> canvasControls();

    //==============================================================================
    // Fader geometry, as the fader computes it for its 80 x 298 bounds and a 16 pixel thumb:
    // a 60 pixel caption band at the bottom, the thumb's centre travelling from the track top
    // (30 below the fader's top) over 176 points, centred 40 from the fader's left edge.
    static constexpr float faderThumbHeight = 16.0f;
    static constexpr float faderTrackTopInset = 30.0f;
    static constexpr float faderTrackLength = 176.0f;
    static constexpr float faderMinimumDb = -30.0f;
    static constexpr float faderMaximumDb = 30.0f;

    /** The x of the thumb's centre line. */
    static float faderCentreX (juce::Rectangle<float> fader) { return fader.getX() + 40.0f; }

    /** The y of the thumb's centre for a gain in dB. */
    static float faderYForDb (juce::Rectangle<float> fader, float db);

    /** The band in which the fader writes its caption ("IN", "OUT") or value. */
    static juce::Rectangle<float> faderCaptionArea (juce::Rectangle<float> fader);

    //==============================================================================
    // Rotary knobs use the framework's default arc: 1.2 pi to 2.8 pi, clockwise from twelve o'clock.
    static constexpr float knobStartAngle = juce::MathConstants<float>::pi * 1.2f;
    static constexpr float knobEndAngle = juce::MathConstants<float>::pi * 2.8f;
};
