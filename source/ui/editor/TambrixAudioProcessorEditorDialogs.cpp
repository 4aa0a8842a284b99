#include "ui/editor/TambrixAudioProcessorEditor.h"

// The dialogs open over the editor, oldest first. The top one covers the whole editor, lies above
// every other child and holds the keyboard focus.

void TambrixAudioProcessorEditor::pushDialog (std::unique_ptr<juce::Component> dialog)
{
    if (dialog == nullptr)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return; // the dialog is deleted

    dialog->setVisible (true);
    addChildComponent (dialog.get());
    dialog->setBounds (0, 0, getWidth(), getHeight());
    dialog->toFront (true);
    dialog->grabKeyboardFocus();
    dialogs.push_back (std::move (dialog));
    updateDialogStack();
}

void TambrixAudioProcessorEditor::updateDialogStack()
{
    dialogCount = (int) dialogs.size();

    if (dialogCount > 0)
    {
        topDialog = dialogs.back().get();
        bypassDimOverlay.setVisible (false);
    }
    else
    {
        topDialog = nullptr;

        if (! beingDestroyed)
        {
            const bool bypassOn = isParameterOn (bypassParam);
            bypassToggle.setToggleState (bypassOn, juce::dontSendNotification);
            ledImage.setVisible (! bypassOn);
            bypassDimShown = bypassOn;

            if (bypassOn)
                bypassDimOverlay.fadeInAndHold (0.72f);
            else
                bypassDimOverlay.fadeOut();
        }
    }

    updateZOrder();
}

void TambrixAudioProcessorEditor::removeDialog (juce::Component* dialog)
{
    auto found = std::find_if (dialogs.begin(), dialogs.end(), [dialog] (const auto& d) { return d.get() == dialog; });

    if (found == dialogs.end())
        return;

    auto owned = std::move (*found);
    dialogs.erase (found);
    removeChildComponent (owned.get());
    owned.reset();
    updateDialogStack();
}

void TambrixAudioProcessorEditor::closeDialog (TambrixAudioProcessorEditor* editor, juce::Component* dialog)
{
    if (editor != nullptr && dialog != nullptr)
        editor->removeDialog (dialog);
}

bool TambrixAudioProcessorEditor::isTextEditorFocused()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
