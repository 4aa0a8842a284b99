#pragma once

#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/QorxModalContent.h"
#include "ui/toolkit/BarButton.h"

namespace QorxDialog
{
//==============================================================================
/**
    The body of a question or a message: brand and title on one row, a wrapped message that
    scrolls when it is long, and one or two buttons (the confirm button always on the left).

    480 wide; as high as the message needs plus 112, between 180 and 360.
*/
class ConfirmContent : public QorxModalContent
{
public:
    /** An empty confirmText shows "OK"; an empty cancelText hides the cancel button. Button texts
        are shown in capitals. */
    ConfirmContent (const juce::String& title, const juce::String& message,
                    const juce::String& confirmText, const juce::String& cancelText);
    ~ConfirmContent() override;

    void resized() override;

    juce::Label brandLabel, titleLabel;
    Lumvex::ui::ModalMessageLabel messageLabel;
    BarButton confirmButton, cancelButton;

    static constexpr int width = 480, minHeight = 180, maxHeight = 360;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};

/** The settings every dialog button shares (filled accent bar with white text). */
void setUpDialogButton (juce::Component& parent, BarButton& button, const juce::String& text);

/** Brand and title labels as every dialog shows them. */
void setUpHeaderLabels (juce::Component& parent, juce::Label& brandLabel, juce::Label& titleLabel, const juce::String& title);

/** Places brand and title on the header row: the title follows the brand text. */
void layOutHeaderLabels (juce::Label& brandLabel, juce::Label& titleLabel, int width, int headerHeight);
} // namespace QorxDialog
