#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The floating panel behind the information texts and behind the settings controls: the
    default panel look with 12-pixel corners. Its contents are added as children by its owner.

    The panel (with its children) is kept in an image cache: its soft shadows are costly to draw,
    and overlays that repaint the editor above it (the bypass dimmer's fade) then cost a blit.
    A child's repaint re-renders only the child's area.
*/
class InfoPanel : public juce::Component
{
public:
    InfoPanel();

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
