#pragma once

#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/QorxDialogTextEditor.h"
#include "ui/dialogs/QorxModalContent.h"
#include "ui/toolkit/BarButton.h"

#include <functional>

namespace QorxDialog
{
//==============================================================================
/**
    A body that asks for a line of text: header, message, a single-line centred text field and
    two buttons. Return in the field calls onSubmit. Built only as part of a body that supplies
    the layout (PresetNameContent).
*/
class TextInputContent : public QorxModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);
    ~TextInputContent() override;

    bool confirmsOnReturnKey() override { return true; }

    std::function<void()> onSubmit;

    juce::Label brandLabel, titleLabel;
    Lumvex::ui::ModalMessageLabel messageLabel;
    QorxDialogTextEditor textField;
    BarButton confirmButton, cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
} // namespace QorxDialog
