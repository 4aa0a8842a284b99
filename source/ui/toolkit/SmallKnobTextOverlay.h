#pragma once

#include "ui/toolkit/AnimationClock.h"
#include "ui/toolkit/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The text under a small knob: its label while idle, the knob's value while the knob is moved.
    After release the value stays 1.5 s, then cross-fades back to the label over 250 ms.

    The owner sets slider, label and formatMode, calls beginInteraction / refreshText /
    endInteraction from the knob's drag and value callbacks, and tick (nowMs) every frame.
    The overlay lets every click through to the knob.
*/
class SmallKnobTextOverlay : public juce::Component
{
public:
    enum State
    {
        idle = 0,
        interacting = 1,
        holding = 2,
        fading = 3
    };

    SmallKnobTextOverlay();
    ~SmallKnobTextOverlay() override;

    /** Shows the value at full opacity; works from any state. */
    void beginInteraction();

    /** Follows a value change while interacting. */
    void refreshText();

    /** Freezes the value text and starts the hold; ignored unless interacting. */
    void endInteraction (juce::uint32 nowMs);

    /** Back to the idle label at once, without a fade (the owner is closing). */
    void resetToIdle();

    /** Per-frame step: ends the hold after 1500 ms and runs the 250 ms linear fade. */
    void tick (juce::uint32 nowMs);

    /** The attached knob's value as text: "50%" in percent mode, otherwise a frequency such as
        "120hz" or "OFF". Empty without a knob. */
    juce::String formatValueText() const;

    void paint (juce::Graphics&) override;

    int getState() const noexcept { return state; }
    float getTextAlpha() const noexcept { return textAlpha; }
    const juce::String& getText() const noexcept { return text; }

    /** The knob whose value is shown; not owned. */
    juce::Slider* slider = nullptr;

    /** Text shown while idle. */
    juce::String label;

    /** 1: percent; any other value: frequency. */
    int formatMode = 0;

private:
    juce::String text;
    int state = idle;
    float textAlpha = 0.0f;
    juce::uint32 releaseMs = 0;
    juce::uint32 fadeStartMs = 0;
    float fadeFromAlpha = 1.0f;

    // Made once: paint runs on every frame of a fade.
    const juce::Font textFont = makeMediumFontNoFallback (16.0f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnobTextOverlay)
};
