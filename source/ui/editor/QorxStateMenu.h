#pragma once

#include "ui/toolkit/BarButton.h"

#include <functional>

/**
    The state menu of an A/B slot: four rows in a column, "Copy A to B" (or "Copy B to A"),
    "Copy state", "Paste state" and "Reset to default". It draws nothing of its own; the rows are
    the whole menu. A click on a row runs its action and then onClose.
*/
class QorxStateMenu : public juce::Component
{
public:
    QorxStateMenu (const juce::String& copyText, bool pasteEnabled,
                   std::function<void()> onCopyToOther, std::function<void()> onCopyState,
                   std::function<void()> onPaste, std::function<void()> onReset,
                   std::function<void()> onCloseMenu);
    ~QorxStateMenu() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int menuWidth = 160, menuHeight = 128, rowHeight = 32;

    std::function<void()> onClose;
    BarButton copyToOtherRow, copyStateRow, pasteStateRow, resetRow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorxStateMenu)
};
