#include "ui/editor/TambrixAudioProcessorEditor.h"

#include "ui/dialogs/ModalTransitionHost.h"

// The dialogs open over the editor, oldest first. The top one covers the whole editor, lies above
// every other child and holds the keyboard focus. Every change of the list happens on the message
// thread; calls from elsewhere post themselves there and find out then whether the editor and the
// dialog still exist.

void TambrixAudioProcessorEditor::pushDialog (std::unique_ptr<juce::Component> dialog)
{
    if (dialog == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
        return; // a dialog that cannot be shown is deleted

    // Weak references to the editor and its dialogs may later be taken on other threads
    // (removeDialog, closeDialog); their shared reference is made here, on the message thread.
    const juce::Component::SafePointer<juce::Component> editorReference (this);

    auto* raw = dialog.get();
    raw->setVisible (true);
    addChildComponent (raw);
    raw->setBounds (0, 0, getWidth(), getHeight());
    raw->toFront (true);
    raw->grabKeyboardFocus();
    dialogs.push_back (std::move (dialog));
    updateDialogStack();
}

void TambrixAudioProcessorEditor::updateDialogStack()
{
    dialogCount = (int) dialogs.size();

    if (dialogCount > 0)
    {
        topDialog = dialogs.back().get();
        // The dialog host paints its own dim.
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

            updateZOrder();
        }
    }

    keepTopDialogInFront();
}

void TambrixAudioProcessorEditor::keepTopDialogInFront()
{
    if (dialogCount <= 0 || topDialog == nullptr)
        return;

    topDialog->setBounds (0, 0, getWidth(), getHeight());
    topDialog->toFront (false);

    // Focus already inside the dialog (its name field) stays where it is: re-stacking the editor
    // while the user types must not pull the focus out of the field.
    if (! topDialog->hasKeyboardFocus (true))
        topDialog->grabKeyboardFocus();
}

void TambrixAudioProcessorEditor::focusGained (FocusChangeType)
{
    if (! beingDestroyed)
        keepTopDialogInFront();
}

void TambrixAudioProcessorEditor::removeDialog (juce::Component* dialog)
{
    if (dialog == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<TambrixAudioProcessorEditor> (this),
                                          safeDialog = juce::Component::SafePointer<juce::Component> (dialog)]
        {
            if (editor != nullptr && safeDialog != nullptr)
                closeDialog (editor.getComponent(), safeDialog.getComponent());
        });

        return;
    }

    const auto found = std::find_if (dialogs.begin(), dialogs.end(), [dialog] (const auto& d) { return d.get() == dialog; });

    if (found == dialogs.end())
        return;

    // A host taken away without its fade-out may still be the one that paints the dim.
    if (auto* host = dynamic_cast<Lumvex::ui::ModalTransitionHost*> (dialog))
        host->passDimToHostBelow();

    // A host may be using its body's look-and-feel, which dies with it.
    dialog->setLookAndFeel (nullptr);
    removeChildComponent (dialog);
    auto owned = std::move (*found);
    dialogs.erase (found);
    owned.reset();
    updateDialogStack();
}

void TambrixAudioProcessorEditor::closeDialog (TambrixAudioProcessorEditor* editor, juce::Component* dialog)
{
    if (dialog == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::Component::SafePointer<TambrixAudioProcessorEditor> safeEditor (editor);
    juce::Component::SafePointer<juce::Component> safeDialog (dialog);

    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([safeEditor, safeDialog]
        {
            if (safeEditor != nullptr && safeDialog != nullptr)
                closeDialog (safeEditor.getComponent(), safeDialog.getComponent());
        });

        return;
    }

    if (auto* host = dynamic_cast<Lumvex::ui::ModalTransitionHost*> (dialog))
    {
        // A second close of a host that is already fading out keeps the first completion.
        host->beginDismiss ([safeEditor, safeDialog]
        {
            if (safeEditor != nullptr && safeDialog != nullptr)
                safeEditor->removeDialog (safeDialog.getComponent());
        });

        return;
    }

    if (editor != nullptr)
        editor->removeDialog (dialog);
}

bool TambrixAudioProcessorEditor::isTextEditorFocused()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
