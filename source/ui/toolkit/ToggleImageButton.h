#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    A toggle drawn as one of two images, stretched to the button's bounds (the bypass foot
    switch). A null image for the current state draws nothing. With paintOnlyWhileDown the image
    shows only while the mouse holds the button.
*/
class ToggleImageButton : public juce::Button
{
public:
    explicit ToggleImageButton (const juce::String& name);
    ~ToggleImageButton() override;

    /** Drawn while the toggle state is on / off. */
    juce::Image onImage;
    juce::Image offImage;

    /** Draw nothing unless the button is held down. */
    bool paintOnlyWhileDown = false;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleImageButton)
};
