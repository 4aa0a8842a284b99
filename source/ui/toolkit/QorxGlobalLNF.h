#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The framework's version-4 look whose typeface requests are answered with the embedded
    typefaces, so no text ever falls back to a font installed on the computer.
    Base of the call-out and dialog look-and-feels.
*/
class QorxGlobalLNF : public juce::LookAndFeel_V4
{
public:
    QorxGlobalLNF() = default;

    /** The embedded typeface that findEmbeddedTypeface chooses; Montserrat Medium when that
        is null. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorxGlobalLNF)
};
