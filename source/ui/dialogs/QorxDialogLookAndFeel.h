#pragma once

#include "ui/toolkit/QorxGlobalLNF.h"

namespace QorxDialog
{
//==============================================================================
/**
    The dialogs' look: embedded typefaces, a rounded dark text field that shows a white outline
    only while it has the keyboard focus, and no window frame drawing.
*/
class LookAndFeel : public QorxGlobalLNF
{
public:
    LookAndFeel();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&, juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;

    static constexpr float fieldCornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace QorxDialog
