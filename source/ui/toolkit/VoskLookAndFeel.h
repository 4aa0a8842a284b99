#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    Draws the pedal knobs as the embedded knob image, rotated to the slider's angle, and answers
    typeface requests with the embedded typefaces. The editor owns one.
*/
class VoskLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Uses the embedded knob image (decoded once through the framework's image cache). */
    VoskLookAndFeel();

    /** Uses the given knob image; an invalid image makes the knobs draw the framework's default
        rotary slider. */
    explicit VoskLookAndFeel (juce::Image knobImageToUse);

    ~VoskLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    const juce::Image& getKnobImage() const noexcept { return knobImage; }

    /** The embedded knob image, or an invalid image when the resource is missing or unreadable. */
    static juce::Image loadEmbeddedKnobImage();

private:
    juce::Image knobImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoskLookAndFeel)
};
