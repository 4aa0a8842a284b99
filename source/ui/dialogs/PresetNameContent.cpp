/*
 * Lays out the preset-name body: it takes the header, message, text field and buttons from
 * TextInputContent, fixes the size, message font and confirm label, and centres the message and
 * field between the header and the buttons.
 */
#include "ui/dialogs/PresetNameContent.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/toolkit/EmbeddedFonts.h"

namespace QorxDialog
{
PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
    : TextInputContent (title, message, initialText)
{
    // Size and font are set before the explicit resized call at the end, so the layout measures
    // the message in the 15-point font.
    setSize (480, 192);
    messageLabel.setFont (makeMediumFontNoFallback (15.0f));
    messageLabel.resized();
    messageLabel.repaint();
    confirmButton.setButtonText ("SAVE");
    resized();
}

PresetNameContent::~PresetNameContent() = default;

void PresetNameContent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto hdr = juce::jmin (h, 48);
    const auto aw = juce::jmax (w - 24, 0);
    layOutHeaderLabels (brandLabel, titleLabel, w, hdr);

    // The message block is its measured height at w - 24 plus 12, kept between 36 and 48.
    const auto msgH = juce::jlimit (36, 48, messageLabel.measureTextHeight (w - 24) + 12);
    const auto buttonsY = h - 54;
    // The space left after the message and the 32-pixel field is split, with half going above. At
    // 480 x 192 with msgH 36: buttonsY is 138, the free space is 90 - 36 - 32 = 22, and top is 48
    // + 11 = 59.
    const auto freeSpace = juce::jmax (buttonsY - hdr, 0) - msgH - 32;
    const auto top = hdr + juce::jmax (freeSpace / 2, 0);

    messageLabel.setBounds (12, top + 6, aw, juce::jmax (msgH - 12, 0));
    textField.setBounds (24, top + msgH, juce::jmax (w - 48, 0), 32);

    const auto x = (w - 276) / 2;
    confirmButton.setBounds (x, buttonsY, 128, 32);
    cancelButton.setBounds (x + 148, buttonsY, 128, 32);
}
} // namespace QorxDialog
