#include "ui/dialogs/QorxDialogTextEditor.h"

namespace QorxDialog
{
QorxDialogTextEditor::QorxDialogTextEditor()
    : juce::TextEditor ({}, 0)
{
}

QorxDialogTextEditor::~QorxDialogTextEditor() = default;

void QorxDialogTextEditor::returnPressed()
{
    if (onReturn != nullptr)
        onReturn();
    else
        juce::TextEditor::returnPressed();
}

void QorxDialogTextEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! (e.mods.isPopupMenu() && isPopupMenuEnabled()))
    {
        juce::TextEditor::mouseDown (e);
        return;
    }

    // The framework would open this menu as a window of its own on the desktop, which plug-in
    // hosts handle badly; it is shown inside our own top-level component instead.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    addPopupMenuItems (menu, &e);

    const auto options = juce::PopupMenu::Options()
                             .withParentComponent (getTopLevelComponent())
                             .withTargetComponent (this);

    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<QorxDialogTextEditor> (this)] (int result)
    {
        if (safeThis != nullptr && result != 0)
            safeThis->performPopupMenuAction (result);
    });
}
} // namespace QorxDialog
