#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QorxDialog
{
//==============================================================================
/**
    The preset menu's list: a juce::ListBox that knows which row is under the mouse, so its model
    can light that row. It listens to the rows' scrolling content (nested children included),
    because the rows themselves take the mouse events.

    A wheel over the rows is left to the rows' own viewport; one over the list's own area
    scrolls as the framework's list does.
*/
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~HoverListBox() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

    /** Listens to the list's scrolling content; run after every layout. */
    void attachHoverSource();

    /** The row under the event, or -1. */
    void updateHoveredRow (const juce::MouseEvent&);

    juce::Component::SafePointer<juce::Component> hoverSource;
    int hoveredRow = -1;

    static constexpr int rowHeight = 28;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
} // namespace QorxDialog
