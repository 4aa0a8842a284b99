#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    Composites for checking the artwork by eye (never shipped): the background with the knob,
    LED and stand-ins for the editor's own controls placed at their rectangles, once as the user
    will see it and once with every control rectangle outlined.
*/
class LayoutPreview
{
public:
    LayoutPreview (juce::Image background, juce::Image knob, juce::Image led, juce::Image footswitch);

    /** The canvas with the controls drawn roughly as the editor draws them. */
    juce::Image renderControls() const;

    /** renderControls with every control rectangle outlined and named. */
    juce::Image renderOutlines() const;

    /** The bypassed pedal while the footswitch is held: LED off, switch image shown, pedal dimmed. */
    juce::Image renderBypassed() const;

private:
    void paintControls (juce::Graphics& g, bool bypassed) const;
    void paintKnob (juce::Graphics& g, juce::Rectangle<float> area, float position) const;

    juce::Image background, knob, led, footswitch;
};
