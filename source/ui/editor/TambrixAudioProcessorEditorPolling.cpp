/*
 * Keeps the editor in step with the processor on a 16 ms timer. Each tick first advances every
 * animation against one clock reading. It then compares the bypass, filter placement, phase,
 * limiter, channel mode and active-slot dirty flag with the values last shown, and runs the
 * matching update only where one differs. cacheParameterPointers must run before the first tick,
 * because it fills the parameter pointers and seeds the last-shown values. Preset-change
 * broadcasts from the processor are only flagged here and are applied later, while the editor is
 * showing. visibilityChanged starts the timer when the editor shows and stops it when it hides.
 */
#include "ui/editor/TambrixAudioProcessorEditor.h"

// The 16 ms poll that keeps the window in step with the processor. Every update is
// edge-triggered against the state last shown, so a tick where nothing changed repaints nothing.

bool isParameterOn (const juce::RangedAudioParameter* parameter)
{
    // A null parameter counts as off; otherwise the normalised 0..1 value is split at the
    // midpoint, so a two-state parameter reads as on at 1.
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

namespace
{
    // The minimum spacing in ms between full ticks (channel-count check and meters), tested with
    // lastTickMs.isWithin.
    constexpr juce::uint32 pollIntervalMs = 16;
    // The level that bypassDimOverlay fades to and holds while bypass is on.
    constexpr float bypassDimLevel = 0.72f;
}

void TambrixAudioProcessorEditor::cacheParameterPointers()
{
    auto& tree = audioProcessor->parameters;
    bypassParam = tree.getParameter (ParameterIds::bypassOn);
    filterPlacementParam = tree.getParameter (ParameterIds::filterButton);
    phaseParam = tree.getParameter (ParameterIds::wetPolarity);
    channelModeParam = tree.getParameter (ParameterIds::channelMode);
    limiterParam = tree.getParameter (ParameterIds::limiterButton);

    // Each entry takes the parameter named by the processor's id at the same index; an id the tree
    // doesn't know leaves a null pointer.
    for (size_t i = 0; i < trackedParams.size(); ++i)
        trackedParams[i] = tree.getParameter (audioProcessor->trackedParameterIds[i]);

    // The opposite of the current state, so the first sync applies everything.
    lastBypassOn = ! isParameterOn (bypassParam);
    lastFilterPost = ! isParameterOn (filterPlacementParam);
    lastPhaseFlipped = ! isParameterOn (phaseParam);
    lastChannelModeOn = ! isParameterOn (channelModeParam);
}

void TambrixAudioProcessorEditor::timerCallback()
{
    // During teardown no component may be touched, so the whole tick is skipped.
    if (beingDestroyed)
        return;

    // One clock reading serves every animation and the throttle in this tick, so they all advance
    // by the same step.
    const auto now = AnimationClock::sharedNow();
    tickAnimations (now);
    syncParameterDrivenUi();

    // A change message that came while the window was hidden is shown once it shows again:
    // a host may hide its own window, which tells the editor nothing.
    if (presetChangedPending.load())
        handleAsyncUpdate();

    // A reopen block that has ended is forgotten, so the counter's next lap never revives it.
    if (! isPresetMenuReopenBlocked())
        presetMenuReopenBlockStart.clear();

    // The bus and meter work below runs at most once per interval. Because visibilityChanged
    // stamps lastTickMs just before calling here directly, that call updates animations and
    // parameters but stops at this line.
    if (lastTickMs.isWithin (now, pollIntervalMs))
        return;

    lastTickMs.set (now);
    // Read relaxed: only a display flag is copied, and no other data is ordered by it.
    audioRunning = audioProcessor->audioRunning.load (std::memory_order_relaxed);

    // Asked of the buses directly: a whole layout copy would allocate on every tick.
    const int in = audioProcessor->getMainBusNumInputChannels();
    const int out = audioProcessor->getMainBusNumOutputChannels();

    // The channel-mode label is rebuilt only when the bus shape changes, e.g. when the host
    // switches from 2 in/2 out to 1 in/1 out.
    if (in != lastInputChannels || out != lastOutputChannels)
    {
        lastInputChannels = in;
        lastOutputChannels = out;
        updateChannelModeLabel();
    }

    inputMeter.tick (now);
    outputMeter.tick (now);
}

// Every animated part gets the same timestamp, so fades and flashes started together stay aligned.
void TambrixAudioProcessorEditor::tickAnimations (juce::uint32 now)
{
    infoPanelHitbox.tick (now);
    bypassDimOverlay.tick (now);
    presetFlashOverlay.tick (now);
    buttonFlashOverlay.tick (now);
    inputFader.tick (now);
    outputFader.tick (now);
    hpfKnobText.tick (now);
    mixKnobText.tick (now);
    lpfKnobText.tick (now);
    delayControl.tick (now);
}

void TambrixAudioProcessorEditor::syncParameterDrivenUi()
{
    const bool bypassOn = isParameterOn (bypassParam);

    // The LED hides while bypassed. The dim overlay keeps its own shown-state flag, so it is faded
    // only when that flag disagrees, and updateZOrder then re-layers the overlay over the other
    // components.
    if (bypassOn != lastBypassOn)
    {
        lastBypassOn = bypassOn;
        ledImage.setVisible (! bypassOn);

        if (bypassOn != bypassDimShown)
        {
            bypassDimShown = bypassOn;

            if (bypassOn)
                bypassDimOverlay.fadeInAndHold (bypassDimLevel);
            else
                bypassDimOverlay.fadeOut();
        }

        updateZOrder();
    }

    const bool filterPost = isParameterOn (filterPlacementParam);
    const bool phaseFlipped = isParameterOn (phaseParam);

    if (filterPost != lastFilterPost || phaseFlipped != lastPhaseFlipped)
    {
        lastFilterPost = filterPost;
        lastPhaseFlipped = phaseFlipped;
        updateFilterAndPhaseLabels();
    }

    const int limiterIndex = getChoiceParameterIndex (limiterParam);

    if (limiterIndex != lastLimiterIndex)
    {
        lastLimiterIndex = limiterIndex;
        updateLimiterMode();
    }

    const bool channelModeOn = isParameterOn (channelModeParam);

    if (channelModeOn != lastChannelModeOn)
    {
        lastChannelModeOn = channelModeOn;
        updateChannelModeLabel();
    }

    // Only slots 0 and 1 index slotDirty. The preset display (which appends " *") is redrawn only
    // when the dirty flag flips.
    if (activeSlot == 0 || activeSlot == 1)
    {
        const bool modified = audioProcessor->slotDirty[(size_t) activeSlot].load (std::memory_order_relaxed);

        if (modified != slotModified[(size_t) activeSlot])
        {
            slotModified[(size_t) activeSlot] = modified;
            updatePresetDisplay();
        }
    }
}

void TambrixAudioProcessorEditor::updateChannelModeLabel()
{
    // Stereo needs exactly two channels on both sides; 1 in/2 out, for example, gets the mono
    // treatment.
    const bool stereo = audioProcessor->getMainBusNumInputChannels() == 2 && audioProcessor->getMainBusNumOutputChannels() == 2;
    // Without a channel-mode parameter, the button's own toggle state is kept and redrawn.
    const bool on = channelModeParam != nullptr ? isParameterOn (channelModeParam) : channelModeButton.getToggleState();
    auto& button = channelModeButton;
    button.setToggleState (on, juce::dontSendNotification);

    // On shows a light fill with black text; off shows a dark fill with white text.
    if (stereo)
    {
        button.setInterceptsMouseClicks (true, true);
        button.setClickingTogglesState (true);
        button.setHoverFillEnabled (false);
        button.setOutlined (true);
        button.setButtonText (on ? "DUAL MONO" : "STEREO");
        button.setCustomColours (juce::Colour (on ? 0xffe6e7e8 : 0xff2d2d2d), juce::Colour (on ? 0xff000000 : 0xffffffff));
    }
    else
    {
        // A mono bus has nothing to split: the button only reports it.
        button.setClickingTogglesState (false);
        button.setInterceptsMouseClicks (false, false);
        button.setHoverFillEnabled (false);
        button.resetHover();
        button.setOutlined (false);
        button.setButtonText ("MONO");
        button.setCustomColours (juce::Colour (0x8c2d2d2d), juce::Colour (0xff8e8e8e));
    }

    button.repaint();
}

void TambrixAudioProcessorEditor::updateFilterAndPhaseLabels()
{
    const bool filterPost = isParameterOn (filterPlacementParam);
    filterPlacementButton.setButtonText (filterPost ? "FILTERS: POST" : "FILTERS: PRE");

    const bool phaseFlipped = isParameterOn (phaseParam);
    phaseButton.setButtonText (phaseFlipped ? "PH 180" : "PH 0");

    // The fill follows each button's toggle state, not the parameter that chose its text.
    for (auto* button : { &filterPlacementButton, &phaseButton })
        button->setCustomColours (juce::Colour (button->getToggleState() ? 0xffe6e7e8 : 0xff2d2d2d), juce::Colours::white);
}

void TambrixAudioProcessorEditor::updateLimiterMode()
{
    const int index = getChoiceParameterIndex (limiterParam);
    limiterModeButton.getProperties().set ("modeIndex", index);

    // The choice index selects the text directly: 0 OFF, 1 SAFE, 2 AGGRO.
    static const char* const texts[] = { "OFF", "SAFE", "AGGRO" };
    limiterModeButton.setButtonText (texts[index]);

    switch (index)
    {
        case 1:  limiterModeButton.setCustomColours (juce::Colour (0xffe6e7e8), juce::Colour (0xffffffff)); break;
        case 2:  limiterModeButton.setCustomColours (juce::Colour (0xffe6e7e8), juce::Colour (0xff2d2d2d)); break;
        default: limiterModeButton.setCustomColours (juce::Colour (0xff2d2d2d), juce::Colour (0xffffffff)); break;
    }
}

//==============================================================================
void TambrixAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the processor's own broadcasts matter, and without a message manager there is no thread
    // to post the async update to.
    if (beingDestroyed || source != audioProcessor || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // The flag is set before the trigger, so the change still waits if handleAsyncUpdate returns
    // early while hidden; the timer retries it after showing.
    presetChangedPending = true;
    triggerAsyncUpdate();
}

void TambrixAudioProcessorEditor::handleAsyncUpdate()
{
    // Returning here leaves presetChangedPending set, so nothing is lost while the editor is
    // hidden.
    if (beingDestroyed || ! isShowing())
        return;

    // exchange reads and clears in one step, so the async callback and a timer-driven call never
    // both apply the same change.
    if (! presetChangedPending.exchange (false))
        return;

    // A restored project may have switched the active slot: show the one the processor plays.
    const int processorSlot = audioProcessor->getActiveSlot();

    if (processorSlot != activeSlot)
    {
        activeSlot = processorSlot;
        slotAButton.setActive (activeSlot == 0);
        slotBButton.setActive (activeSlot == 1);
    }

    juce::String pathA, pathB;
    audioProcessor->getSlotPresetNames (pathA, pathB);

    // An empty name from the processor keeps the path the editor already shows for that slot.
    if (pathA.isNotEmpty())
        slotPresetPaths[0] = pathA;

    if (pathB.isNotEmpty())
        slotPresetPaths[1] = pathB;

    // Both dirty flags are copied, not only the active slot's, because a restore may have changed
    // either one.
    slotModified[0] = audioProcessor->slotDirty[0].load();
    slotModified[1] = audioProcessor->slotDirty[1].load();
    updatePresetDisplay();
    repaint();
}

void TambrixAudioProcessorEditor::visibilityChanged()
{
    if (beingDestroyed)
        return;

    if (isShowing())
    {
        updateChannelModeLabel();
        // The same 16 ms as pollIntervalMs.
        startTimer (16);
        lastTickMs.set (AnimationClock::sharedNow());
        timerCallback();
    }
    else
    {
        // While hidden nothing is polled; pending preset changes wait for the next show.
        stopTimer();
    }
}

void TambrixAudioProcessorEditor::parentHierarchyChanged()
{
    // Moving into or out of a parent can change isShowing without a visibility call on this
    // component, so the same start/stop logic runs again.
    visibilityChanged();
}

void TambrixAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    // Only call-out boxes, which host the menus, affect the bar's hover lock.
    if (beingDestroyed || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // The lock is checked on a later message-loop turn, not inside the notification. The
    // SafePointer covers an editor deleted in between.
    juce::Timer::callAfterDelay (1, [safeThis = SafePointer<TambrixAudioProcessorEditor> (this)]
    {
        if (safeThis != nullptr && ! safeThis->beingDestroyed)
            safeThis->refreshMenuHoverLock();
    });
}

void TambrixAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (beingDestroyed)
        return;

    // References to a box being deleted are dropped, so nothing later reaches a dead component.
    if (presetMenuBox.getComponent() == &component)
        presetMenuBox = nullptr;

    if (stateMenuBox.getComponent() == &component)
        stateMenuBox = nullptr;

    refreshMenuHoverLock();
}
