#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The knob slider: the framework slider with a fixed drag sensitivity that Shift makes eight
    times finer. Style, range, look-and-feel and properties are set by its owner.
*/
class InteractiveSlider : public juce::Slider
{
public:
    InteractiveSlider();
    ~InteractiveSlider() override;

    /** Chooses the drag sensitivity from Shift on every drag event, so pressing or releasing
        Shift mid-drag takes effect at once. */
    void mouseDrag (const juce::MouseEvent&) override;

    /** Pixels of mouse travel for the full range, normally and while Shift is held. */
    int dragExtent = 500;
    int fineDragExtent = 4000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
