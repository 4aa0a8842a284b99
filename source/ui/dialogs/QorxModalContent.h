#pragma once

#include "ui/dialogs/QorxDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QorxDialog
{
//==============================================================================
/**
    Base of every dialog body: the dark shadowed panel, and the dialogs' look-and-feel, which the
    show function sets on the host so that the body and its children inherit it.
*/
class QorxModalContent : public juce::Component
{
public:
    QorxModalContent();
    ~QorxModalContent() override;

    void paint (juce::Graphics&) override;

    /** Whether Return pressed on the host (not in a text field) confirms the dialog. */
    virtual bool confirmsOnReturnKey() { return true; }

    /** Called by the host every 16 ms with the millisecond counter. */
    virtual void tick (juce::uint32 ms) { juce::ignoreUnused (ms); }

    LookAndFeel dialogLookAndFeel;

    static constexpr float panelCornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorxModalContent)
};

/** Width of a text set on one line in a font, trailing spaces excluded, rounded up. */
int measureTextWidth (const juce::String& text, const juce::Font& font);

/** The brand text before every dialog title. */
inline const char* const brandText = "Lumvex  |";
} // namespace QorxDialog
