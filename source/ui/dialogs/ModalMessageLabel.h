#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Lumvex::ui
{
//==============================================================================
/**
    A message text wrapped to the label's width and centred, which scrolls vertically (scroll bar
    at the right edge, mouse wheel) when it is taller than the label. A text that fits is centred
    vertically; one that does not starts at the top. Not editable; takes no keyboard focus.

    Text, font and Label::textColourId are set through the ordinary Label calls.
*/
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    /** Height the current text needs at a label width (14 pixels of it stay clear for the
        scroll bar), plus 4. */
    int measureTextHeight (int width) const;

    bool isScrollable() const { return scrollBar.isVisible(); }
    double getScrollPosition() const { return scrollBar.getCurrentRangeStart(); }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    /** Width kept clear of text at the right edge. */
    static constexpr int textMargin = 14;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    juce::TextLayout makeLayout (int width) const;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };
    float textHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
} // namespace Lumvex::ui
