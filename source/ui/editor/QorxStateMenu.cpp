/*
 * Builds the A/B slot state menu from four BarButton rows stacked top to bottom, each wired to a
 * caller-supplied action followed by the shared onClose callback. The constructor styles every row
 * alike and rounds only the top corners of the first row and the bottom corners of the last, so
 * the column reads as one rounded block. resized then deals the component's height out in
 * rowHeight strips in the same order the rows were wired.
 */
#include "ui/editor/QorxStateMenu.h"

#include "ui/toolkit/EmbeddedFonts.h"

QorxStateMenu::QorxStateMenu (const juce::String& copyText, bool pasteEnabled,
                              std::function<void()> onCopyToOther, std::function<void()> onCopyState,
                              std::function<void()> onPaste, std::function<void()> onReset,
                              std::function<void()> onCloseMenu)
    : onClose (std::move (onCloseMenu)),
      copyToOtherRow (copyText, makeMediumFontNoFallback (18.0f)),
      copyStateRow ("Copy state", makeMediumFontNoFallback (18.0f)),
      pasteStateRow ("Paste state", makeMediumFontNoFallback (18.0f)),
      resetRow ("Reset to default", makeMediumFontNoFallback (18.0f))
{
    setOpaque (false);

    // Pairs a row with its action and corner flags so that one loop can style and wire all four;
    // button is a reference, so the loop configures the members themselves.
    struct Row
    {
        BarButton& button;
        std::function<void()> action;
        bool top, bottom;
    };

    // The initializer list holds const Row copies, so the lambda below copies row.action rather
    // than moving it out.
    for (auto& row : { Row { copyToOtherRow, std::move (onCopyToOther), true, false },
                       Row { copyStateRow, std::move (onCopyState), false, false },
                       Row { pasteStateRow, std::move (onPaste), false, false },
                       Row { resetRow, std::move (onReset), false, true } })
    {
        auto& button = row.button;
        addAndMakeVisible (button);
        button.lightText = true;
        button.textJustification = juce::Justification::centredLeft;
        button.textInset = 16;
        button.hoverBackground = true;
        button.setCornerRadius (12.0f);
        // The first two flags round the top corners and the last two the bottom ones, so only the
        // first row's top and the last row's bottom are curved.
        button.setRoundedCorners (row.top, row.top, row.bottom, row.bottom);

        // The action may close the menu, which deletes it later; onClose is copied before use
        // and only read while the menu still exists.
        button.onClick = [safeMenu = juce::Component::SafePointer<QorxStateMenu> (this), action = row.action]
        {
            if (action)
                action();

            if (safeMenu != nullptr)
                if (auto close = safeMenu->onClose)
                    close();
        };
    }

    // A disabled paste row ignores clicks, so neither its action nor onClose runs from it.
    pasteStateRow.setEnabled (pasteEnabled);
}

QorxStateMenu::~QorxStateMenu() = default;

// Paints nothing, and the component is not opaque, so only the rows are visible.
void QorxStateMenu::paint (juce::Graphics&)
{
}

void QorxStateMenu::resized()
{
    auto area = getLocalBounds();

    // Each row takes rowHeight from the top, or whatever height is left if that is less. At
    // menuHeight 128 the four 32-pixel rows fill it exactly; at a height of 40 the rows get 32, 8,
    // 0 and 0.
    for (auto* row : { &copyToOtherRow, &copyStateRow, &pasteStateRow, &resetRow })
        row->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), rowHeight)));
}
