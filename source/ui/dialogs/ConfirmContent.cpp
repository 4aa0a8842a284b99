/*
 * Builds the confirm or message dialog body, along with the header and button helpers that other
 * dialog bodies reuse. The constructor sets up the brand and title labels, fills the scrolling
 * message label and styles both buttons through setUpDialogButton. It hides the cancel button when
 * its text is empty, then sizes itself from the message's measured height. resized lays out the
 * header row, the message area and one or two centred buttons. It chooses between the two button
 * layouts by the cancel button's visibility, so that button must be hidden before the first
 * layout.
 */
#include "ui/dialogs/ConfirmContent.h"

#include "ui/toolkit/EmbeddedFonts.h"

namespace QorxDialog
{
namespace
{
    const juce::Colour headerColour { 0xfff2f0e9 };

    juce::String orDefault (const juce::String& text, const char* fallback)
    {
        // An empty string gives the fallback, so the "OK" and "CANCEL" defaults apply both in the
        // button initialisers and in the texts passed to setUpDialogButton.
        return text.isEmpty() ? juce::String (fallback) : text;
    }
}

void setUpDialogButton (juce::Component& parent, BarButton& button, const juce::String& text)
{
    parent.addAndMakeVisible (button);
    // Upper-cased here, so a caller passing "Ok" shows "OK".
    button.setButtonText (text.toUpperCase());
    button.lightText = true;
    button.setFilledStyle();
    button.setAccentStyle();
}

void setUpHeaderLabels (juce::Component& parent, juce::Label& brandLabel, juce::Label& titleLabel, const juce::String& title)
{
    parent.addAndMakeVisible (brandLabel);
    brandLabel.setText (brandText, juce::dontSendNotification);
    brandLabel.setFont (makeBoldFontNoFallback (16.0f));
    brandLabel.setColour (juce::Label::textColourId, headerColour);
    brandLabel.setJustificationType (juce::Justification::centredLeft);

    parent.addAndMakeVisible (titleLabel);
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (makeMediumFontNoFallback (16.0f));
    titleLabel.setColour (juce::Label::textColourId, headerColour);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
}

void layOutHeaderLabels (juce::Label& brandLabel, juce::Label& titleLabel, int width, int headerHeight)
{
    // aw is the width inside 12-pixel margins on each side, e.g. 480 gives 456; it is clamped at 0
    // so a tiny component gets no negative bounds.
    const auto aw = juce::jmax (width - 24, 0);
    // The row keeps 6 pixels above and below, so a 40-pixel header gives a 28-pixel row.
    const auto rowHeight = juce::jmax (headerHeight - 12, 0);
    // The brand label gets its measured text width plus a 10-pixel gap, capped at aw; the title
    // takes the rest, so a wide brand text shrinks the title toward zero.
    const auto brandW = juce::jmin (aw, measureTextWidth (brandLabel.getText(), makeBoldFontNoFallback (16.0f)) + 10);
    brandLabel.setBounds (12, 6, brandW, rowHeight);
    titleLabel.setBounds (12 + brandW, 6, aw - brandW, rowHeight);
}

//==============================================================================
ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton (orDefault (confirmText, "OK"), makeMediumFontNoFallback (16.0f)),
      cancelButton (orDefault (cancelText, "CANCEL"), makeMediumFontNoFallback (16.0f))
{
    setUpHeaderLabels (*this, brandLabel, titleLabel, title);

    addAndMakeVisible (messageLabel);
    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setFont (makeMediumFontNoFallback (16.0f));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    // Rebuilds the label's cached layout and scroll range for the font just set.
    messageLabel.resized();
    messageLabel.repaint();

    setUpDialogButton (*this, confirmButton, orDefault (confirmText, "OK"));
    setUpDialogButton (*this, cancelButton, orDefault (cancelText, "CANCEL"));

    // The button is hidden rather than left out; resized tests isVisible to centre the confirm
    // button on its own.
    if (cancelText.isEmpty())
        cancelButton.setVisible (false);

    // Measured at 452, the label width resized gives at 480 (480 - 28); 112 covers the header, the
    // button row and padding. Text 50 high gives 162, raised to 180; text 400 high gives 512, cut
    // to 360, and the label scrolls.
    const auto height = juce::jlimit (minHeight, maxHeight, messageLabel.measureTextHeight (452) + 112);
    setSize (width, height);
}

ConfirmContent::~ConfirmContent() = default;

void ConfirmContent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The header is 40 high, or the whole height when that is smaller.
    const auto hdr = juce::jmin (h, 40);
    layOutHeaderLabels (brandLabel, titleLabel, w, hdr);

    // The message sits 6 below the header and 14 from each side, and ends 12 above the bottom 100
    // pixels. At 480 x 180: min(140, 80) - 12 = 68 high, starting at 46.
    messageLabel.setBounds (14, hdr + 6, juce::jmax (w - 28, 0),
                            juce::jmax (juce::jmin (h - hdr, juce::jmax (h - 100, 0)) - 12, 0));

    // The buttons are 32 high and start 54 from the bottom, leaving 22 pixels below them.
    const auto buttonsY = h - 54;

    if (cancelButton.isVisible())
    {
        // Two 128-wide buttons with a 20-pixel gap make 276; at width 480, x is 102, so confirm
        // starts at 102 and cancel at 250.
        const auto x = (w - 276) / 2;
        confirmButton.setBounds (x, buttonsY, 128, 32);
        cancelButton.setBounds (x + 148, buttonsY, 128, 32);
    }
    else
    {
        confirmButton.setBounds ((w - 128) / 2, buttonsY, 128, 32);
    }
}
} // namespace QorxDialog
