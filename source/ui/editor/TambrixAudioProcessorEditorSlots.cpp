#include "ui/editor/TambrixAudioProcessorEditor.h"

#include "ui/editor/QorxStateMenu.h"
#include "ui/editor/StateClipboard.h"

// The A/B slots as the editor shows them: selecting a slot, each slot's reference values, the
// state menu with its copy, paste and reset, the process-wide state clipboard, and the flashes
// that confirm each of them.

namespace
{
    constexpr int menuFadeMs = 250;
    constexpr size_t maxSlotStateBytes = 1048576;

    /** Copies a blob; the framework's own assignment hands memcpy a null pointer for an empty one. */
    void copyBlob (juce::MemoryBlock& destination, const juce::MemoryBlock& source)
    {
        destination.replaceAll (source.getData(), source.getSize());
    }

    /** The first value of a property in a tree, each node before its children, depth first; null
        when no node has it. Its own stack, so a deeply nested state cannot exhaust the call stack. */
    const juce::var* findPropertyInTree (const juce::ValueTree& root, const juce::Identifier& id)
    {
        std::vector<juce::ValueTree> pending { root };

        while (! pending.empty())
        {
            const auto node = pending.back();
            pending.pop_back();

            if (const auto* value = node.getPropertyPointer (id))
                return value;

            for (int i = node.getNumChildren(); --i >= 0;)
                pending.push_back (node.getChild (i));
        }

        return nullptr;
    }

    /** A slot blob that could be pasted: a size the processor takes, parsable, of our state type. */
    bool isPasteableState (const juce::MemoryBlock& state, const juce::Identifier& stateType)
    {
        if (state.isEmpty() || state.getSize() > maxSlotStateBytes)
            return false;

        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

        if (xml == nullptr)
            return false;

        const auto tree = juce::ValueTree::fromXml (*xml);
        return tree.isValid() && tree.getType() == stateType;
    }

    /** Lays the editor's flash overlay over a button (in the button's own parent) and pulses it. */
    void flashOverlayOver (TambrixAudioProcessorEditor& editor, juce::Component& button, float peakAlpha, int repeats)
    {
        auto& overlay = editor.buttonFlashOverlay;
        auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : &editor;

        overlay.colour = juce::Colours::white;

        if (auto* bar = dynamic_cast<BarButton*> (&button))
        {
            const auto corners = bar->getRoundedCorners();
            overlay.cornerRadius = bar->getCornerRadius();
            overlay.curveTopLeft = corners[0];
            overlay.curveTopRight = corners[1];
            overlay.curveBottomRight = corners[2];
            overlay.curveBottomLeft = corners[3];
        }
        else
        {
            overlay.cornerRadius = 12.0f;
            overlay.curveTopLeft = overlay.curveTopRight = overlay.curveBottomRight = overlay.curveBottomLeft = true;
        }

        if (overlay.getParentComponent() != parent)
        {
            if (auto* oldParent = overlay.getParentComponent())
                oldParent->removeChildComponent (&overlay);

            parent->addAndMakeVisible (overlay);
        }

        overlay.setBounds (button.getBounds());
        overlay.toFront (false);
        overlay.flash (60, 260, juce::jlimit (0.0f, 1.0f, peakAlpha), repeats);

        // The highlight never covers an open dialog.
        if (editor.dialogCount > 0 && editor.topDialog != nullptr)
            editor.topDialog->toFront (true);
    }
}

//==============================================================================
void TambrixAudioProcessorEditor::selectSlot (int slot)
{
    slot = slot == 1 ? 1 : 0;

    if (slot == 0)
        audioProcessor->switchToSlotA();
    else
        audioProcessor->switchToSlotB();

    // Before the host's first prepare, B holds no state and the processor refuses to enter it.
    // B then starts as a copy of A, which is what the first prepare would give it, so a click on
    // B is never a click that silently leaves A playing.
    if (audioProcessor->getActiveSlot() != slot)
    {
        juce::MemoryBlock stored;

        if (! audioProcessor->getSlotState (slot, stored) && stored.isEmpty()
            && audioProcessor->copySlot (1 - slot, slot))
        {
            if (slot == 0)
                audioProcessor->switchToSlotA();
            else
                audioProcessor->switchToSlotB();
        }
    }

    // The buttons show the slot that is really playing, also when a switch was refused.
    slot = audioProcessor->getActiveSlot();
    slotAButton.setActive (slot == 0);
    slotBButton.setActive (slot == 1);
    activeSlot = slot;
    storeSlotPresetName (slot);
    ensureSlotReference (activeSlot);
    updatePresetDisplay();
}

void TambrixAudioProcessorEditor::takeSlotReferenceFromProcessor (int slot)
{
    const auto s = (size_t) juce::jlimit (0, 1, slot);
    slotModified[s] = audioProcessor->slotDirty[s].load();
    hasSlotReference[s] = audioProcessor->slotHasBaseline[s].load();

    if (hasSlotReference[s])
        for (size_t j = 0; j < slotReference[s].size(); ++j)
            slotReference[s][j] = audioProcessor->slotBaselines[s][j].load();
}

bool TambrixAudioProcessorEditor::loadSlotReference (int slot)
{
    if (slot != 0 && slot != 1)
        return false;

    juce::ValueTree tree;

    if (! audioProcessor->getSlotStateTree (slot, tree))
        return false;

    const auto s = (size_t) slot;
    juce::String pathA, pathB;
    audioProcessor->getSlotPresetNames (pathA, pathB);
    const auto path = slot == 0 ? pathA : pathB;
    slotPresetPaths[s] = PresetManager::pathOrDefault (path);

    if (audioProcessor->slotHasBaseline[s].load())
    {
        for (size_t j = 0; j < slotReference[s].size(); ++j)
            slotReference[s][j] = audioProcessor->slotBaselines[s][j].load();
    }
    else
    {
        hasSlotReference[s] = false;

        for (size_t j = 0; j < slotReference[s].size(); ++j)
        {
            auto* parameter = trackedParams[j];

            if (parameter == nullptr)
            {
                slotReference[s][j] = 0.0f;
                continue;
            }

            // Stored slots keep their values as PARAM children, so a property named after the
            // parameter is rare; without one the parameter's current value stands in.
            const auto* found = findPropertyInTree (tree, audioProcessor->trackedParameterIds[j]);
            float value = parameter->getValue();

            if (found != nullptr)
            {
                const double raw = found->isString() ? found->toString().getDoubleValue() : (double) *found;

                if (std::isfinite (raw))
                {
                    value = parameter->convertTo0to1 ((float) raw);
                    value = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;

                    if (std::abs (value) < 1.0e-12f)
                        value = 0.0f;
                }
            }

            slotReference[s][j] = value;
        }
    }

    hasSlotReference[s] = true;
    slotModified[s] = audioProcessor->slotDirty[s].load();
    return true;
}

void TambrixAudioProcessorEditor::refreshAfterSlotChange (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    if (! loadSlotReference (slot))
    {
        storeSlotPresetName (slot);
        takeSlotReferenceFromProcessor (slot);
    }

    updatePresetDisplay();
    repaint();
}

//==============================================================================
void TambrixAudioProcessorEditor::showStateMenu (int slot, BarButton& anchor)
{
    if (beingDestroyed)
        return;

    slot = juce::jlimit (0, 1, slot);

    // Also a box the framework has hidden after a click outside it: it lets go of us at once.
    if (stateMenuBox != nullptr)
        closeStateMenu();

    closePresetMenu();

    juce::MemoryBlock copied;

    {
        auto& clipboard = StateClipboard::get();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlob (copied, clipboard.state);
    }

    const bool pasteEnabled = isPasteableState (copied, audioProcessor->parameters.state.getType());
    const int target = 1 - slot;
    const auto safeThis = SafePointer<TambrixAudioProcessorEditor> (this);

    auto onCopyToOther = [safeThis, slot, target]
    {
        if (safeThis != nullptr && safeThis->audioProcessor->copySlot (slot, target))
        {
            safeThis->refreshAfterSlotChange (target);
            safeThis->flashSlotButton (target);
        }
    };

    auto onCopyState = [safeThis, slot]
    {
        if (safeThis != nullptr && safeThis->copySlotToClipboard (slot))
            safeThis->flashSlotButton (slot);
    };

    auto onPaste = [safeThis, slot]
    {
        if (safeThis != nullptr && safeThis->pasteClipboardToSlot (slot))
            safeThis->flashButtonHighlight (slot == 0 ? safeThis->slotAButton : safeThis->slotBButton, 0.35f);
    };

    auto onReset = [safeThis, slot]
    {
        if (safeThis != nullptr && safeThis->audioProcessor->resetSlotToDefaults (slot))
        {
            safeThis->refreshAfterSlotChange (slot);
            safeThis->flashButtonHighlight (slot == 0 ? safeThis->slotAButton : safeThis->slotBButton, 0.3f);
        }
    };

    auto onClose = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->closeStateMenu();
    };

    auto menu = std::make_unique<QorxStateMenu> (slot == 0 ? "Copy A to B" : "Copy B to A", pasteEnabled,
                                                 std::move (onCopyToOther), std::move (onCopyState),
                                                 std::move (onPaste), std::move (onReset), std::move (onClose));
    menu->setSize (QorxStateMenu::menuWidth, QorxStateMenu::menuHeight);

    // The menu hangs from the button: its top edge overlaps the button's lower part.
    const auto area = getLocalArea (anchor.getParentComponent(), anchor.getBounds()).translated (0, -12);

    // Inside the editor, never a window of its own: modal without blocking, and the framework
    // deletes it (with the menu) once it is dismissed.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), area, this);

    box.setArrowSize (0.0f);

    if (&box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());

    // Placed again now that the box has neither border nor arrow.
    box.updatePosition (area, getLocalBounds());
    box.resized();
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, menuFadeMs);

    stateMenuBox = &box;
    updateZOrder();

    if (dialogCount > 0 && topDialog != nullptr)
        topDialog->toFront (true);
}

void TambrixAudioProcessorEditor::closeStateMenu()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    if (! messageManager->isThisTheMessageThread() && ! messageManager->currentThreadHasLockedMessageManager())
    {
        if (beingDestroyed)
            return;

        juce::MessageManager::callAsync ([safeThis = SafePointer<TambrixAudioProcessorEditor> (this)]
        {
            if (safeThis != nullptr)
                safeThis->closeStateMenu();
        });

        return;
    }

    if (auto* box = dynamic_cast<juce::CallOutBox*> (stateMenuBox.getComponent()))
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        // The fade runs on a snapshot of the box, so the box itself stops being modal and lets go
        // of the shared look-and-feel at once: the next click already reaches the window, and an
        // editor closed meanwhile leaves nothing that points at it.
        if (! beingDestroyed && box->isShowing())
            juce::Desktop::getInstance().getAnimator().animateComponent (box, box->getBounds(), 0.0f, menuFadeMs, true, 1.0, 1.0);

        box->setVisible (false);
        box->setLookAndFeel (nullptr);
        box->exitModalState (0);
    }

    stateMenuBox = nullptr;
}

//==============================================================================
bool TambrixAudioProcessorEditor::copySlotToClipboard (int slot)
{
    slot = juce::jlimit (0, 1, slot);
    const auto s = (size_t) slot;
    juce::MemoryBlock blob;

    if (! audioProcessor->getSlotState (slot, blob))
        return false;

    auto& clipboard = StateClipboard::get();
    const juce::ScopedLock lock (clipboard.lock);
    copyBlob (clipboard.state, blob);
    clipboard.presetPath = PresetManager::pathOrDefault (slotPresetPaths[s]);
    clipboard.modified = slotModified[s];
    clipboard.hasReference = hasSlotReference[s];
    clipboard.reference.assign (slotReference[s].begin(), slotReference[s].end());
    return true;
}

bool TambrixAudioProcessorEditor::pasteClipboardToSlot (int slot)
{
    slot = juce::jlimit (0, 1, slot);

    juce::MemoryBlock state;
    juce::String presetPath;
    bool modified = false, hasReference = false;
    std::vector<float> reference;

    {
        auto& clipboard = StateClipboard::get();
        const juce::ScopedLock lock (clipboard.lock);
        copyBlob (state, clipboard.state);
        presetPath = clipboard.presetPath;
        modified = clipboard.modified;
        hasReference = clipboard.hasReference;
        reference = clipboard.reference;
    }

    // Checked again here: another instance may have replaced the clipboard since the menu opened.
    if (! isPasteableState (state, audioProcessor->parameters.state.getType()))
        return false;

    if (! audioProcessor->storeSlotState (slot, state))
        return false;

    audioProcessor->setSlotInfo (slot, PresetManager::pathOrDefault (presetPath), modified, hasReference, reference);
    refreshAfterSlotChange (slot);
    return true;
}

//==============================================================================
void TambrixAudioProcessorEditor::flashButtonHighlight (juce::Component& button, float peakAlpha)
{
    flashOverlayOver (*this, button, peakAlpha, 1);
}

void TambrixAudioProcessorEditor::flashSlotButton (int slot)
{
    if (slot != 0 && slot != 1)
        slot = audioProcessor->isStateA.load() ? 1 : 0;

    flashOverlayOver (*this, slot == 0 ? slotAButton : slotBButton, 0.4f, 2);
}
