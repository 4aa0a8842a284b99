/*
 * Handles the editor's button clicks, fades the info and settings panels in and out, and closes
 * the info panel when a press lands outside it. The three-way choice helpers read, set and cycle
 * the limiter-style parameters as indices 0..2. A press outside the info panel can reach both the
 * global mouse listener, which is registered only while that panel is shown, and the editor's own
 * mouseDown. closeInfoPanelOnOutsidePress serves both and drops the second arrival of the same
 * press, so one press toggles the panel only once.
 */
#include "ui/editor/TambrixAudioProcessorEditor.h"

// Button clicks, the info and settings panels, and closing the info panel on a click outside it.

namespace
{
    constexpr int panelFadeMs = 200;
    constexpr float buttonFlashAlpha = 0.4f;

    const juce::URL manualPage ("https://lumvex.audio/tambrix/manual");
    const juce::URL productPage ("https://lumvex.audio/tambrix");

    // With a proxy, the animator fades an image of the panel while the panel itself is hidden at
    // once. A panel that is not showing is just hidden, with no animation.
    void fadeOutAndHide (juce::ComponentAnimator& animator, juce::Component& panel)
    {
        if (panel.isShowing())
            animator.animateComponent (&panel, panel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

        panel.setVisible (false);
    }
}

//==============================================================================
int getChoiceParameterIndex (const juce::RangedAudioParameter* parameter)
{
    // A missing parameter reads as index 0 rather than failing.
    if (parameter == nullptr)
        return 0;

    // A choice parameter's range runs over its indices, so no cast is needed on the 16 ms tick.
    return juce::jlimit (0, 2, juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())));
}

int getChoiceParameterIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    return getChoiceParameterIndex (tree.getParameter (parameterId));
}

void setChoiceParameterIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int index)
{
    auto* parameter = tree.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    // Out-of-range requests are clamped, so 5 is stored as 2. The begin and end gestures around
    // the single write make the host record one step.
    index = juce::jlimit (0, 2, index);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    parameter->endChangeGesture();
}

int cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    // Wraps around: from 2, (2 + 1) % 3 gives 0.
    const int next = (getChoiceParameterIndex (tree, parameterId) + 1) % 3;
    setChoiceParameterIndex (tree, parameterId, next);
    return next;
}

//==============================================================================
std::function<bool (const juce::URL&)>& TambrixAudioProcessorEditor::urlLauncher()
{
    // A function-local static returned by reference, so a test that assigns to it changes what
    // every later manual or website click calls.
    static std::function<bool (const juce::URL&)> launcher = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
    return launcher;
}

void TambrixAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr || applyingPreset)
        return;

    // The flash comes before dispatch, so every bar button except the preset display flashes
    // whatever it goes on to do.
    if (auto* barButton = dynamic_cast<BarButton*> (button); barButton != nullptr && barButton != &presetDisplayButton)
        flashButtonHighlight (*barButton, buttonFlashAlpha);

    if (button == &slotAButton)
        selectSlot (0);
    else if (button == &slotBButton)
        selectSlot (1);
    else if (button == &previousPresetButton)
        stepPreset (-1);
    else if (button == &nextPresetButton)
        stepPreset (+1);
    else if (button == &presetDisplayButton)
    {
        if (! beingDestroyed)
            togglePresetMenu();
    }
    else if (button == &manualButton)
        urlLauncher() (manualPage);
    else if (button == &websiteButton)
        urlLauncher() (productPage);
    else if (button == &shortcutsButton)
    {
        auto& state = audioProcessor->uiShortcutsState;
        // The new setting comes from bit 0 of the shared state: a clear bit gives true and a set
        // bit gives false.
        const bool enabled = (state.load() & 1) == 0;
        writeUiShortcutsPref (state, uiShortcutsPrefsOptions ("TAMBRIX"), enabled);

        // The broadcast to other instances is skipped in the standalone app.
        if (audioProcessor->wrapperType != juce::AudioProcessor::wrapperType_Standalone)
            broadcastUiShortcuts (&state, "TAMBRIX", (int) audioProcessor->wrapperType, enabled);

        updateShortcutsButton();
    }
    else if (button == &limiterModeButton)
    {
        // The cycle writes the parameter synchronously, so the label can be updated straight away,
        // unlike the channel-mode case below.
        cycleChoiceParameter (audioProcessor->parameters, ParameterIds::limiterButton);
        updateLimiterMode();
    }
    else if (button == &channelModeButton)
    {
        // After the attachment has written the new value.
        juce::MessageManager::callAsync ([safeThis = SafePointer<TambrixAudioProcessorEditor> (this)]
        {
            if (safeThis != nullptr)
                safeThis->updateChannelModeLabel();
        });
    }
}

//==============================================================================
void TambrixAudioProcessorEditor::toggleInfoPanel()
{
    if (infoPanel.isVisible())
    {
        fadeOutAndHide (panelAnimator, infoPanel);
        setMouseCloserRegistered (false);
    }
    else
    {
        infoPanel.setVisible (true);
        panelAnimator.fadeIn (&infoPanel, panelFadeMs);
        setMouseCloserRegistered (true);
    }

    updateZOrder();
}

void TambrixAudioProcessorEditor::toggleSettingsPanel (bool show)
{
    // The button text always follows the requested state, even when the panel is already in that
    // state.
    settingsButton.setButtonText (show ? "-" : "+");

    if (show)
    {
        // Syncing before the panel appears keeps it from showing stale labels until the next poll.
        syncParameterDrivenUi();
        settingsPanel.setVisible (true);
        panelAnimator.fadeIn (&settingsPanel, panelFadeMs);
    }
    else
    {
        fadeOutAndHide (panelAnimator, settingsPanel);
    }

    updateZOrder();
}

void TambrixAudioProcessorEditor::setMouseCloserRegistered (bool shouldBeRegistered)
{
    // The flag keeps add and remove balanced, so a repeated call with the same value does nothing.
    if (shouldBeRegistered && ! mouseCloserRegistered)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (&mouseCloser);
        mouseCloserRegistered = true;
    }
    else if (! shouldBeRegistered && mouseCloserRegistered)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (&mouseCloser);
        mouseCloserRegistered = false;
    }
}

bool TambrixAudioProcessorEditor::isOutsideInfoPanel (juce::Point<int> screenPosition) const
{
    // While the panel is hidden or a dialog is open, no press counts as outside, so clicks inside
    // a dialog never close the panel behind it.
    if (! infoPanel.isVisible() || dialogCount > 0)
        return false;

    if (infoPanel.getScreenBounds().contains (screenPosition))
        return false;

    // The toggle hitbox is excluded so that its own press is not also treated as an outside click
    // and toggled twice.
    return ! infoPanelHitbox.getScreenBounds().contains (screenPosition);
}

//==============================================================================
namespace
{
    juce::Point<int> toScreen (const juce::MouseEvent& e)
    {
        // Parent by parent, so a scaled editor inside the size wrapper maps correctly.
        auto p = e.getPosition();

        for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
        {
            // At the top-level component the point is converted to screen space. Until then it is
            // carried up one parent at a time.
            if (c->getParentComponent() == nullptr)
                return c->localPointToGlobal (p);

            p = c->getParentComponent()->getLocalPoint (c, p);
        }

        return p;
    }

    /** The steps a press takes in both listeners; true when it posted a close. */
    bool closeInfoPanelOnOutsidePress (TambrixAudioProcessorEditor& editor, const juce::MouseEvent& e, bool& alreadyHandled)
    {
        const auto now = AnimationClock::sharedNow();
        const auto p = toScreen (e);
        alreadyHandled = false;

        // The same press arriving again, at the same position and within one clock unit, is
        // flagged as handled and ignored.
        if (editor.lastOutsideClick.isWithin (now, 1) && p == editor.lastOutsideClickPos)
        {
            alreadyHandled = true;
            return false;
        }

        if (! editor.isOutsideInfoPanel (p))
            return false;

        editor.lastOutsideClick.set (now);
        editor.lastOutsideClickPos = p;

        // The close is posted rather than done here. When it runs, it checks again that the editor
        // still exists and the panel is still visible, so a panel closed in the meantime is not
        // reopened.
        juce::MessageManager::callAsync ([safeEditor = juce::Component::SafePointer<TambrixAudioProcessorEditor> (&editor)]
        {
            if (safeEditor != nullptr && safeEditor->infoPanel.isVisible())
                safeEditor->toggleInfoPanel();
        });

        return true;
    }
}

void TambrixAudioProcessorEditor::LumvexGlobalMouseCloser::mouseDown (const juce::MouseEvent& e)
{
    if (editor == nullptr)
        return;

    bool alreadyHandled = false;
    closeInfoPanelOnOutsidePress (*editor, e, alreadyHandled);
}

void TambrixAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    bool alreadyHandled = false;

    // A press that closed the panel, or that was the second arrival of one already seen, stops
    // here.
    if (closeInfoPanelOnOutsidePress (*this, e, alreadyHandled) || alreadyHandled)
        return;

    if (e.eventComponent == this)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        // A press on the editor's background takes the keyboard focus, but only when the focus is
        // not already on the editor or one of its children.
        if (focused != this && ! isParentOf (focused))
            grabKeyboardFocus();
    }
}
