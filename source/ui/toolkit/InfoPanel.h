#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The floating panel behind the information texts and behind the settings controls: the
    default panel look with 12-pixel corners. Its contents are added as children by its owner.
*/
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
