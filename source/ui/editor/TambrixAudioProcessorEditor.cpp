/*
 * Builds and tears down the Tambrix editor: pedal knobs, faders with meters behind them, a bypass
 * toggle, a top bar of preset and A/B slot buttons, and two hidden panels for settings and info.
 * Most controls are bound to the processor's parameter tree through attachments, and the sliders
 * are also registered with openGestures so that a drag still open at close can be ended. The
 * constructor loads each slot's reference, sizes the editor, syncs the parameter-driven UI and
 * starts a 16 ms timer. The destructor takes the message-manager lock when it can and touches
 * components only while holding it. updateZOrder keeps overlays, menus and the top dialog stacked
 * above the panels.
 */
#include "ui/editor/TambrixAudioProcessorEditor.h"

#include "aax/AaxAutomation.h"
#include "presets/EmbeddedResources.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/LumvexWhiteSmallKnobVectorLNF.h"

namespace
{
    // Returns an invalid image when the resource is unknown, so callers must check isValid before
    // drawing it.
    juce::Image loadEmbeddedImage (const char* resourceName)
    {
        int size = 0;

        if (const auto* data = lookupEmbeddedResource (resourceName, size))
            return juce::ImageCache::getFromMemory (data, size);

        return {};
    }

    // resized places every control at absolute pixel positions inside this 512 by 528 area.
    constexpr int editorWidth = 512;
    constexpr int editorHeight = 528;
}

//==============================================================================
TambrixAudioProcessorEditor::TambrixAudioProcessorEditor (TambrixAudioProcessor& p)
    : qorxAaxAutomation::Editor (p),
      audioProcessor (&p),
      presetManager (p.presetManager.get()),
      presetDisplayButton ("Default", makeMediumFontNoFallback (17.0f)),
      previousPresetButton ("<", makeMediumFontNoFallback (18.0f)),
      nextPresetButton (">", makeMediumFontNoFallback (18.0f)),
      slotAButton ("A", makeMediumFontNoFallback (18.0f)),
      slotBButton ("B", makeMediumFontNoFallback (18.0f)),
      settingsButton ("+", makeMediumFontNoFallback (23.0f)),
      channelModeButton ("STEREO", makeMediumFontNoFallback (15.0f)),
      limiterModeButton ("SAFE", makeMediumFontNoFallback (15.0f)),
      phaseButton ("PH 0", makeMediumFontNoFallback (15.0f)),
      filterPlacementButton ("FILTERS: POST", makeMediumFontNoFallback (15.0f)),
      manualButton ("MANUAL", makeMediumFontNoFallback (15.0f)),
      websiteButton ("WEBSITE", makeMediumFontNoFallback (15.0f)),
      shortcutsButton ("SHORTCUTS", makeMediumFontNoFallback (15.0f))
{
    auto& tree = p.parameters;
    infoPanelHitbox.setName ("LumvexPanelToggleHitbox");

    readUiShortcutsPref (p.uiShortcutsState, "TAMBRIX");
    // The callback goes through a SafePointer, so a notification arriving after the editor is gone
    // does nothing.
    shortcutsSubscription.subscribe (&p.uiShortcutsState, "TAMBRIX", (int) p.wrapperType,
                                     [safeThis = SafePointer<TambrixAudioProcessorEditor> (this)]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->updateShortcutsButton();
                                     });

    qorxAaxAutomation::tagControlWithParameter (limiterModeButton, tree, ParameterIds::limiterButton);
    qorxAaxAutomation::tagControlWithParameter (delayControl, tree, ParameterIds::msDelayForPhase);

    setLookAndFeel (&editorLookAndFeel);
    preloadTypefaces();
    cacheParameterPointers();
    // The destructor removes this listener in both of its branches.
    p.addChangeListener (this);

    // The editor takes keyboard focus so that its key listener receives key presses; the knobs and
    // arrow buttons refuse focus so they do not take it away.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    createKeyListener();

    backgroundImage = loadEmbeddedImage ("PEDALS_BG_png");
    ledImageData = loadEmbeddedImage ("ELE_PEDALS_OD_LED_png");
    toggleImage = loadEmbeddedImage ("DAZ_PEDALS_CMP_TOGGLE_png");

    // Pedal knobs
    setupPedalKnob (sensitivityKnob);
    sensitivityAttachment = qorxAaxAutomation::makeSliderAttachment (tree, ParameterIds::pedalSensitivity, sensitivityKnob);
    setDoubleClickToDefault (sensitivityKnob, ParameterIds::pedalSensitivity);
    setupPedalKnob (outputKnob);
    pedalOutputAttachment = qorxAaxAutomation::makeSliderAttachment (tree, ParameterIds::pedalOutput, outputKnob);
    setDoubleClickToDefault (outputKnob, ParameterIds::pedalOutput);
    setupPedalKnob (snapKnob);
    snapAttachment = qorxAaxAutomation::makeSliderAttachment (tree, ParameterIds::pedalSnap, snapKnob);
    setDoubleClickToDefault (snapKnob, ParameterIds::pedalSnap);

    // Faders
    addAndMakeVisible (inputFader);
    inputFader.setThumbHeight (16);
    inputGainAttachment = qorxAaxAutomation::makeSliderAttachment (tree, ParameterIds::inputGain, inputFader);
    addAndMakeVisible (outputFader);
    outputFader.setThumbHeight (16);
    outputGainAttachment = qorxAaxAutomation::makeSliderAttachment (tree, ParameterIds::outputGain, outputFader);

    // Meters, each directly behind its fader
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // The meters are added after their faders and would therefore sit on top of them; toBehind
    // puts each meter under its fader, and resized repeats this.
    inputMeter.toBehind (&inputFader);
    outputMeter.toBehind (&outputFader);
    bindMeters();

    addAndMakeVisible (ledImage);
    ledImage.setImage (ledImageData);
    // The LED ignores the mouse, so clicks reach whatever lies under it.
    ledImage.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (bypassToggle);
    bypassToggle.onImage = toggleImage;

    // Without a distinct off image, the toggle uses the same image for both states.
    if (! bypassToggle.offImage.isValid())
        bypassToggle.offImage = toggleImage;

    bypassToggle.paintOnlyWhileDown = true;
    bypassAttachment = qorxAaxAutomation::makeButtonAttachment (tree, ParameterIds::bypassOn, bypassToggle);

    // Both panels start hidden and non-opaque; the settings button and the info hitbox show them.
    for (auto* panel : { &settingsPanel, &infoPanel })
    {
        addAndMakeVisible (panel);
        panel->setOpaque (false);
        panel->setVisible (false);
    }

    addAndMakeVisible (infoPanelHitbox);
    infoPanelHitbox.setButtonText ({});

    // With every colour transparent and its own look-and-feel, the hitbox is an invisible click
    // area over the top-left 128 by 64 pixels that toggles the info panel.
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelHitbox.setColour (colourId, juce::Colours::transparentBlack);

    infoPanelHitbox.setWantsKeyboardFocus (false);
    // The editor owns this look-and-feel; the destructor detaches it from the hitbox before
    // resetting it.
    hitboxLookAndFeel = std::make_unique<LumvexHitboxLNF>();
    infoPanelHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelHitbox.onClick = [this] { toggleInfoPanel(); };

    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        infoPanel.addAndMakeVisible (button);
        button->addListener (this);
        button->setFilledStyle();
        button->setAccentStyle();
        button->setOutlined (true);
    }

    shortcutsButton.getProperties().set ("role", "shortcut");
    updateShortcutsButton();

    // Settings panel
    settingsPanel.addAndMakeVisible (channelModeButton);
    channelModeButton.addListener (this);
    channelModeButton.setClickingTogglesState (true);
    channelModeButton.setFilledStyle();
    channelModeButton.setCornerRadius (12.0f);
    channelModeButton.setRoundedCorners (true, true, true, true);
    channelModeButton.setHoverFillEnabled (false);
    channelModeAttachment = qorxAaxAutomation::makeButtonAttachment (tree, ParameterIds::channelMode, channelModeButton);

    settingsPanel.addAndMakeVisible (limiterModeButton);
    limiterModeButton.addListener (this);
    limiterModeButton.setFilledStyle();
    limiterModeButton.setOutlined (true);

    settingsPanel.addAndMakeVisible (phaseButton);
    phaseButton.addListener (this);
    phaseButton.setClickingTogglesState (true);
    phaseButton.setFilledStyle();
    phaseButton.setOutlined (true);
    phaseAttachment = qorxAaxAutomation::makeButtonAttachment (tree, ParameterIds::wetPolarity, phaseButton);

    settingsPanel.addAndMakeVisible (delayControl);
    bindDelayControl();

    settingsPanel.addAndMakeVisible (filterPlacementButton);
    filterPlacementButton.addListener (this);
    filterPlacementButton.setClickingTogglesState (true);
    filterPlacementButton.setFilledStyle();
    filterPlacementButton.setOutlined (true);
    filterPlacementAttachment = qorxAaxAutomation::makeButtonAttachment (tree, ParameterIds::filterButton, filterPlacementButton);

    // Small knobs
    struct SmallKnob
    {
        InteractiveSlider& knob;
        SmallKnobTextOverlay& text;
        const char* suffix;
        const char* parameterId;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
        const char* label;
        int formatMode;
    };

    for (auto& small : { SmallKnob { hpfKnob, hpfKnobText, "Hz", ParameterIds::hpfHz, hpfAttachment, "hpf", 0 },
                         SmallKnob { mixKnob, mixKnobText, "%", ParameterIds::globalMix, mixAttachment, "mix", 1 },
                         SmallKnob { lpfKnob, lpfKnobText, "Hz", ParameterIds::lpfHz, lpfAttachment, "lpf", 0 } })
    {
        setupSmallKnob (small.knob);
        // The destructor detaches this look-and-feel again, but only on the message thread.
        small.knob.setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
        small.knob.setTextValueSuffix (small.suffix);
        small.attachment = qorxAaxAutomation::makeSliderAttachment (tree, small.parameterId, small.knob);
        setDoubleClickToDefault (small.knob, small.parameterId);
        settingsPanel.addAndMakeVisible (small.knob);
        setupSmallKnobText (small.text, small.knob, small.label, small.formatMode);
    }

    // Each knob's drag and value callbacks capture its text overlay by reference, so the
    // destructor clears them before the members go away.
    setupSmallKnobCallbacks (hpfKnob, hpfKnobText);
    setupSmallKnobCallbacks (mixKnob, mixKnobText);
    setupSmallKnobCallbacks (lpfKnob, lpfKnobText);

    // Every parameter-bound slider is registered here, which lets the destructor end a drag's
    // gesture when the window closes mid-drag.
    for (auto [slider, parameterId] : { std::pair<juce::Slider*, const char*> { &sensitivityKnob, ParameterIds::pedalSensitivity },
                                        { &outputKnob, ParameterIds::pedalOutput }, { &snapKnob, ParameterIds::pedalSnap },
                                        { &inputFader, ParameterIds::inputGain }, { &outputFader, ParameterIds::outputGain },
                                        { &hpfKnob, ParameterIds::hpfHz }, { &mixKnob, ParameterIds::globalMix },
                                        { &lpfKnob, ParameterIds::lpfHz } })
        openGestures.watch (*slider, tree.getParameter (parameterId));

    settingsPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText ("TAMBRIX v" + juce::String (JucePlugin_VersionString), juce::dontSendNotification);
    versionLabel.setFont (makeBoldFontNoFallback (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    // Top bar
    for (auto* button : { &previousPresetButton, &nextPresetButton })
    {
        addBarButton (*button, false);
        button->lightText = true;
        button->setWantsKeyboardFocus (false);
    }

    addBarButton (presetDisplayButton, false);
    presetDisplayButton.textJustification = juce::Justification::centred;
    presetDisplayButton.lightText = true;
    // The display button fires on mouse-down rather than on release.
    presetDisplayButton.setTriggeredOnMouseDown (true);

    addBarButton (slotAButton, false);
    addBarButton (slotBButton, false);
    // The slot buttons mirror the processor's isStateA flag, read once here; activeSlot is 0 for A
    // and 1 for B.
    const bool slotAActive = p.isStateA.load();
    slotAButton.setActive (slotAActive);
    slotBButton.setActive (! slotAActive);
    activeSlot = slotAActive ? 0 : 1;
    bindSlotMenus();

    addBarButton (settingsButton, true);
    // The settings button toggles its own state on each click, and that state decides whether the
    // panel is shown.
    settingsButton.onClick = [this] { toggleSettingsPanel (settingsButton.getToggleState()); };

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplayButton, &slotAButton, &slotBButton, &settingsButton })
    {
        button->hoverBackground = true;
        button->setCornerRadius (12.0f);
        button->setRoundedCorners (true, true, true, true);
    }

    // The display sits between the two arrows, so it is square. The prev and A buttons keep only
    // their left corners rounded, and next and B only their right ones, so each pair reads as one
    // rounded bar.
    presetDisplayButton.setCornerRadius (0.0f);
    presetDisplayButton.setRoundedCorners (false, false, false, false);

    for (auto* button : { &previousPresetButton, &slotAButton })
        button->setRoundedCorners (true, false, false, true);

    for (auto* button : { &nextPresetButton, &slotBButton })
        button->setRoundedCorners (false, true, true, false);

    // Overlays
    for (auto* overlay : { &bypassDimOverlay, &presetFlashOverlay, &buttonFlashOverlay })
    {
        addAndMakeVisible (overlay);
        overlay->setVisible (false);
    }

    // The dim overlay lets clicks through. The flash overlays keep the default and take clicks
    // while visible.
    bypassDimOverlay.setInterceptsMouseClicks (false, false);
    bypassDimOverlay.colour = juce::Colours::black;
    bypassDimOverlay.cornerRadius = 0.0f;
    presetFlashOverlay.colour = juce::Colours::white;
    presetFlashOverlay.cornerRadius = 0.0f;
    presetFlashOverlay.curveTopLeft = presetFlashOverlay.curveTopRight = false;
    presetFlashOverlay.curveBottomRight = presetFlashOverlay.curveBottomLeft = false;

    // What each slot shows
    loadSlotReference (0);
    loadSlotReference (1);

    if (! hasSlotReference[(size_t) activeSlot])
    {
        storeSlotPresetName (activeSlot);
        ensureSlotReference (activeSlot);
    }

    updatePresetDisplay();

    // The current bus channel counts are kept so that later code can compare against them.
    lastInputChannels = p.getMainBusNumInputChannels();
    lastOutputChannels = p.getMainBusNumOutputChannels();
    updateChannelModeLabel();

    // setSize triggers resized, which lays out and restacks everything before the first tick.
    setSize (editorWidth, editorHeight);

    syncParameterDrivenUi();
    // lastTickMs is seeded and timerCallback is called once directly, so the first frame is
    // current before the roughly 60 Hz timer first fires.
    lastTickMs.set (AnimationClock::sharedNow());
    startTimer (16);
    timerCallback();
}

TambrixAudioProcessorEditor::~TambrixAudioProcessorEditor()
{
    // Unsubscribing first stops shortcut notifications from arriving during teardown.
    shortcutsSubscription.unsubscribe();

    // A host may close the window from another thread: everything that touches components then
    // runs under the message-manager lock, and nothing touches them without a message manager.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // The lock is taken only when a message manager exists and this thread does not already hold
    // it; the member keeps it held for the rest of destruction.
    if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
        messageManagerLock = std::make_unique<juce::MessageManagerLock>();

    // locked is false when there is no message manager. Every component call below is guarded by
    // it, and onMessageThread additionally guards the calls that must run on the message thread
    // itself.
    const bool locked = messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager();
    const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();

    // Set first so that updateZOrder skips its restacking while the editor is being torn down.
    beingDestroyed = true;

    // Without the lock, the registration call is skipped and only the flag is cleared.
    if (locked)
        setMouseCloserRegistered (false);
    else
        mouseCloserRegistered = false;

    // The meters drop their sources whether or not the lock is held.
    inputMeter.clearSources();
    outputMeter.clearSources();

    if (locked)
    {
        stopTimer();
        cancelPendingUpdate();
        panelAnimator.cancelAllAnimations (true);

        // A host may close the window in the middle of a drag; the drag's gesture ends here.
        openGestures.endOpenGestures();

        // The button's release then reaches no window of ours, and the framework would take the
        // next press, in the next window, for the same held button and lose that click.
        if (onMessageThread && isMouseButtonDown (true))
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

        // These callbacks capture this, so they are cleared before the members start being
        // destroyed; the button listeners below are removed for the same reason.
        settingsButton.onClick = nullptr;
        slotAButton.menuCallback = nullptr;
        slotBButton.menuCallback = nullptr;
        infoPanelHitbox.onClick = nullptr;

        for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
        {
            knob->onDragStart = nullptr;
            knob->onDragEnd = nullptr;
            knob->onValueChange = nullptr;
        }

        delayControl.clearCallbacks();

        for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplayButton, &slotAButton, &slotBButton,
                              &settingsButton, &manualButton, &websiteButton, &shortcutsButton, &channelModeButton,
                              &limiterModeButton, &phaseButton, &filterPlacementButton })
            button->removeListener (this);

        releaseAttachments();
        closePresetMenu();
        closeStateMenu();

        // Even with the lock held, detaching the look-and-feel and resetting the overlays happen
        // only on the message thread.
        if (onMessageThread)
        {
            for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
                knob->setLookAndFeel (nullptr);

            for (auto* text : { &hpfKnobText, &mixKnobText, &lpfKnobText })
                text->resetToIdle();
        }

        // Each dialog is detached from its look-and-feel and removed as a child before the list
        // destroys it. updateDialogStack then sees an empty list.
        for (auto& dialog : dialogs)
        {
            dialog->setLookAndFeel (nullptr);
            removeChildComponent (dialog.get());
        }

        dialogs.clear();
        updateDialogStack();
    }
    else
    {
        // Without the lock, the menu pointers and the dialog bookkeeping are simply dropped and
        // the attachments released.
        presetMenuBox = nullptr;
        stateMenuBox = nullptr;
        dialogs.clear();
        topDialog = nullptr;
        dialogCount = 0;
        releaseAttachments();
    }

    // Runs in both branches, so the processor stops notifying this editor.
    audioProcessor->removeChangeListener (this);

    // The key listener is removed from the component only under the lock, but the object itself is
    // destroyed either way.
    if (keyListener != nullptr)
    {
        if (locked)
            removeKeyListener (keyListener.get());

        keyListener.reset();
    }

    // The hitbox's look-and-feel is detached before its object is reset; the editor's own
    // look-and-feel is cleared last.
    if (locked)
    {
        infoPanelHitbox.setLookAndFeel (nullptr);
        hitboxLookAndFeel.reset();
        setLookAndFeel (nullptr);
    }

    // The lock (when taken) is released by the first base, after every member and base is gone.
}

//==============================================================================
void TambrixAudioProcessorEditor::addBarButton (BarButton& button, bool clickingTogglesState)
{
    // Every bar button gets the editor as its listener; in the constructor only the settings
    // button is made to toggle on click.
    addAndMakeVisible (button);
    button.addListener (this);

    if (clickingTogglesState)
        button.setClickingTogglesState (true);
}

void TambrixAudioProcessorEditor::setupPedalKnob (juce::Slider& knob)
{
    // Pedal knobs are children of the editor itself, while the callers add the small knobs to
    // settingsPanel.
    addAndMakeVisible (knob);
    setupSmallKnob (knob);
}

void TambrixAudioProcessorEditor::setupSmallKnob (juce::Slider& knob)
{
    // Knobs take no keyboard focus and show no text box; for the small knobs, the text overlays
    // show the values instead.
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

void TambrixAudioProcessorEditor::setupSmallKnobText (SmallKnobTextOverlay& overlay, juce::Slider& knob,
                                                      const juce::String& label, int formatMode)
{
    settingsPanel.addAndMakeVisible (overlay);
    overlay.slider = &knob;
    overlay.label = label;
    overlay.formatMode = formatMode;
    overlay.repaint();
}

void TambrixAudioProcessorEditor::setupSmallKnobCallbacks (InteractiveSlider& knob, SmallKnobTextOverlay& text)
{
    knob.onDragStart = [&text] { text.beginInteraction(); };
    knob.onValueChange = [&text] { text.refreshText(); };
    knob.onDragEnd = [&text] { text.endInteraction (AnimationClock::sharedNow()); };
}

void TambrixAudioProcessorEditor::setDoubleClickToDefault (juce::Slider& slider, const juce::String& parameterId)
{
    // The slider's current value is the fallback when the parameter is not found. Otherwise the
    // normalised default is mapped to the real range: for a linear 0 to 100 parameter with a
    // normalised default of 0.5, Alt-double-click returns the knob to 50.
    double value = slider.getValue();

    if (auto* parameter = audioProcessor->parameters.getParameter (parameterId))
        value = (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

    slider.setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
}

void TambrixAudioProcessorEditor::releaseAttachments()
{
    // Destroying an attachment unbinds its control from its parameter; both destructor branches do
    // this before the controls are destroyed.
    sensitivityAttachment.reset();
    pedalOutputAttachment.reset();
    snapAttachment.reset();
    inputGainAttachment.reset();
    outputGainAttachment.reset();
    hpfAttachment.reset();
    lpfAttachment.reset();
    mixAttachment.reset();
    bypassAttachment.reset();
    filterPlacementAttachment.reset();
    phaseAttachment.reset();
    channelModeAttachment.reset();
}

//==============================================================================
void TambrixAudioProcessorEditor::paint (juce::Graphics& g)
{
    // When there is no background image, nothing is painted; otherwise the image is stretched to
    // fill the editor's bounds.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void TambrixAudioProcessorEditor::resized()
{
    // The top bar is chained left to right: prev 134 to 168, display 168 to 344, next 344 to 378,
    // an 8-pixel gap, A 386 to 420, B 420 to 454, another 8-pixel gap, then settings 462 to 496.
    previousPresetButton.setBounds (134, 15, 34, 34);
    presetDisplayButton.setBounds (168, 15, 176, 34);
    nextPresetButton.setBounds (presetDisplayButton.getRight(), 15, 34, 34);
    slotAButton.setBounds (nextPresetButton.getRight() + 8, 15, 34, 34);
    slotBButton.setBounds (slotAButton.getRight(), 15, 34, 34);
    settingsButton.setBounds (slotBButton.getRight() + 8, 15, 34, 34);

    sensitivityKnob.setBounds (150, 112, 80, 80);
    outputKnob.setBounds (277, 112, 80, 80);
    snapKnob.setBounds (215, 192, 80, 80);
    bypassToggle.setBounds (232, 360, 48, 48);
    ledImage.setBounds (224, 288, 64, 64);

    inputMeter.setBounds (64, 176, 8, 176);
    outputMeter.setBounds (440, 176, 8, 176);
    inputFader.setBounds (28, 146, 80, 298);
    outputFader.setBounds (404, 146, 80, 298);
    // The meters are put back behind their faders on every layout.
    inputMeter.toBehind (&inputFader);
    outputMeter.toBehind (&outputFader);

    infoPanelHitbox.setBounds (16, 0, 128, 64);
    // The bounds of the child controls below are relative to their panel: the info buttons to
    // infoPanel at (8, 72), and the settings controls to settingsPanel at (256, 72).
    infoPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    settingsPanel.setBounds (256, 72, 240, 344);
    channelModeButton.setBounds (56, 24, 128, 32);
    limiterModeButton.setBounds (56, 64, 128, 32);
    phaseButton.setBounds (56, 104, 60, 32);
    delayControl.setBounds (124, 104, 60, 32);
    filterPlacementButton.setBounds (56, 144, 128, 32);
    hpfKnob.setBounds (16, 200, 64, 64);
    mixKnob.setBounds (88, 200, 64, 64);
    lpfKnob.setBounds (160, 200, 64, 64);
    hpfKnobText.setBounds (16, 272, 64, 16);
    mixKnobText.setBounds (88, 272, 64, 16);
    lpfKnobText.setBounds (160, 272, 64, 16);
    versionLabel.setBounds (16, 304, 208, 16);

    // The dim overlay covers everything below the 64-pixel top bar, so the bar is never dimmed;
    // jmax keeps the height from going negative on an editor shorter than 64 pixels.
    bypassDimOverlay.setBounds (0, 64, getWidth(), juce::jmax (0, getHeight() - 64));

    // Layout can change the stacking, so the order is restored after each layout.
    updateZOrder();
}

void TambrixAudioProcessorEditor::updateZOrder()
{
    // An open dialog hides the dim overlay, and this happens even during teardown.
    if (! dialogs.empty())
        bypassDimOverlay.setVisible (false);

    // While the editor is being destroyed, the stacking is left alone.
    if (beingDestroyed)
        return;

    // The order from back to front is: dim overlay, info panel, settings panel, top bar buttons,
    // then the two flash overlays. The bar therefore stays usable over dimmed content, and the
    // flashes draw over it.
    bypassDimOverlay.toFront (false);
    infoPanel.toFront (false);
    settingsPanel.toFront (false);

    for (auto* button : { &previousPresetButton, &nextPresetButton, &presetDisplayButton, &slotAButton, &slotBButton, &settingsButton })
        button->toFront (false);

    presetFlashOverlay.toFront (false);
    buttonFlashOverlay.toFront (false);

    for (auto* box : { presetMenuBox.getComponent(), stateMenuBox.getComponent() })
    {
        // A menu box is raised only when it is shown. With a parent, that means the parent is
        // showing; as a desktop window, it means the box has a peer that is not minimised. toFront
        // (true) also gives the box focus.
        if (box == nullptr || ! box->isVisible())
            continue;

        const bool boxShowing = box->getParentComponent() != nullptr ? box->getParentComponent()->isShowing()
                                                                     : (box->getPeer() != nullptr && ! box->getPeer()->isMinimised());

        if (boxShowing)
            box->toFront (true);
    }

    // The top dialog is raised last, so it ends up above any open menu.
    keepTopDialogInFront();
}
