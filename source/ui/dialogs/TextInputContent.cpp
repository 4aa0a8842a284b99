/*
 * Builds the text prompt body: the shared header labels, a centred white message, a single-line
 * centred field filled with the initial text, and confirm and cancel buttons, at a fixed 480 by
 * 384. Return in the field goes through onReturn to onSubmit, so whoever owns the body decides
 * what submitting does. The constructor places no children; their bounds are left to the body that
 * lays this one out.
 */
#include "ui/dialogs/TextInputContent.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/toolkit/EmbeddedFonts.h"

namespace QorxDialog
{
TextInputContent::TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
    : confirmButton ({}, makeMediumFontNoFallback (16.0f)),
      cancelButton ("CANCEL", makeMediumFontNoFallback (16.0f))
{
    setUpHeaderLabels (*this, brandLabel, titleLabel, title);

    addAndMakeVisible (messageLabel);
    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setFont (makeMediumFontNoFallback (16.0f));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.resized();

    addAndMakeVisible (textField);
    textField.setMultiLine (false, false);
    textField.setReturnKeyStartsNewLine (false);
    textField.setFont (makeMediumFontNoFallback (16.0f));
    textField.setText (initialText, true);
    textField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
    textField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // Both outline colours are transparent because the dialog look-and-feel draws the focus
    // outline itself, in white.
    textField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368ac));
    textField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    textField.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368ac));
    textField.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    textField.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));
    textField.setJustification (juce::Justification::centred);
    textField.setPopupMenuEnabled (true);
    // A maximum length of 0 means no limit and no character filter, so any text reaches the caller
    // as typed.
    textField.setInputRestrictions (0);

    setUpDialogButton (*this, confirmButton, {});
    setUpDialogButton (*this, cancelButton, "CANCEL");

    // The field is a member, so this lambda cannot outlive the body it captures. onSubmit is read
    // at each press, so it may be set after construction.
    textField.onReturn = [this]
    {
        if (onSubmit != nullptr)
            onSubmit();
    };

    setSize (480, 384);
}

TextInputContent::~TextInputContent() = default;
} // namespace QorxDialog
