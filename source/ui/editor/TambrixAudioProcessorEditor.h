#pragma once

#include "aax/AutomationEditor.h"
#include "processor/TambrixAudioProcessor.h"
#include "ui/editor/OpenGestureTracker.h"
#include "ui/editor/UiShortcutsPreference.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/IOVerticalSlider.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/LumvexHitboxLNF.h"
#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"
#include "ui/toolkit/MsDelayForPhaseControl.h"
#include "ui/toolkit/SimpleVUMeter.h"
#include "ui/toolkit/SmallKnobTextOverlay.h"
#include "ui/toolkit/ToggleImageButton.h"
#include "ui/toolkit/TransparentCalloutLookAndFeel.h"
#include "ui/toolkit/VoskLookAndFeel.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

/** One preset of the flat list and of the menu groups. */
struct PresetEntry
{
    juce::String path;      // "Factory/Default" style, trimmed
    juce::String name;      // what the bar and the menu show
    bool isFactory = false;
};

/** The preset menu before it becomes rows: presets by folder, and those without a folder. */
struct PresetGroups
{
    std::map<juce::String, std::vector<PresetEntry>> groups;
    std::vector<PresetEntry> ungrouped;
};

/** Holds the message-manager lock that a destructor running off the message thread takes, until
    the last base class of the editor is gone. It is the editor's first base, so it is destroyed
    last: the components' own destructors (leaving the parent, dropping a window) then also run
    under the lock, never beside the message thread's repaints. */
struct EditorTeardownLock
{
    std::unique_ptr<juce::MessageManagerLock> messageManagerLock;
};

/**
    The plug-in window: a fixed 512 by 528 pedal canvas with the knobs, faders, meters, bypass
    footswitch, the top bar (presets, A/B, settings) and the info and settings panels. The
    interface-size wrapper scales it as a whole; it always lays out at 512 by 528.

    It follows the processor by polling every 16 ms rather than through parameter listeners, so a
    host that automates from any thread never reaches a component. Each duty lives in its own
    source file: construction and layout here, polling, buttons and panels, presets, slots,
    shortcuts and the dialog stack beside it.
*/
class TambrixAudioProcessorEditor : private EditorTeardownLock,
                                    public qorxAaxAutomation::Editor,
                                    public juce::Button::Listener,
                                    public juce::ChangeListener,
                                    public juce::AsyncUpdater,
                                    public juce::Timer,
                                    public juce::ComponentListener
{
public:
    explicit TambrixAudioProcessorEditor (TambrixAudioProcessor&);
    ~TambrixAudioProcessorEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    //==============================================================================
    // Layout and stacking (construction file)
    void updateZOrder();

    //==============================================================================
    // Polling and the parameter-driven display
    void cacheParameterPointers();
    void tickAnimations (juce::uint32 nowMs);
    void syncParameterDrivenUi();
    void updateChannelModeLabel();
    void updateFilterAndPhaseLabels();
    void updateLimiterMode();

    //==============================================================================
    // Buttons and panels
    void toggleInfoPanel();
    void toggleSettingsPanel (bool show);
    void setMouseCloserRegistered (bool shouldBeRegistered);
    bool isOutsideInfoPanel (juce::Point<int> screenPosition) const;

    /** Where the manual and website buttons send the browser; tests replace it. */
    static std::function<bool (const juce::URL&)>& urlLauncher();

    //==============================================================================
    // Presets
    void loadPresetList();
    PresetGroups buildPresetGroups() const;
    juce::String defaultPresetPath();
    void stepPreset (int direction);
    void togglePresetMenu();
    void showPresetMenu();
    void closePresetMenu();
    bool isPresetMenuReopenBlocked() const;
    void blockPresetMenuReopen();
    void refreshMenuHoverLock();
    /** The bar buttons stop holding their hover for the menu; those not under the mouse let go. */
    void endMenuHoverLock();
    void releaseBarButtonHover();
    /** Loads a preset into the shown slot, keeping the bypass; false (after saying so) when the
        file could not be loaded. */
    bool loadPreset (const juce::String& path);
    void updatePresetDisplay();
    void storeSlotPresetName (int slot);
    void ensureSlotReference (int slot);

    /** The editor's copy of a slot's modified flag and baseline, taken from the processor. */
    void takeSlotReferenceFromProcessor (int slot);

    // Saving, overwriting and deleting user presets (preset files file)
    void showSavePresetDialog();
    void confirmOverwritePreset (int code, const juce::String& text);
    void savePresetWithName (const juce::String& name);
    void showDeletePresetDialog();
    void deletePresetConfirmed (int code);
    /** One-button report of what went wrong. */
    void showPresetMessage (const juce::String& title, const juce::String& message);

    //==============================================================================
    // A/B slots and the state menu
    void selectSlot (int slot);
    void showStateMenu (int slot, BarButton& anchor);
    bool copySlotToClipboard (int slot);
    bool pasteClipboardToSlot (int slot);
    bool loadSlotReference (int slot);
    void refreshAfterSlotChange (int slot);
    void closeStateMenu();
    void flashButtonHighlight (juce::Component& button, float peakAlpha);
    void flashSlotButton (int slot);

    //==============================================================================
    // Keyboard shortcuts
    void updateShortcutsButton();

    //==============================================================================
    // Dialog stack: dialogs are components inside the editor, never windows of their own
    void pushDialog (std::unique_ptr<juce::Component> dialog);
    void updateDialogStack();
    void removeDialog (juce::Component* dialog);
    static void closeDialog (TambrixAudioProcessorEditor* editor, juce::Component* dialog);
    static bool isTextEditorFocused();
    /** Keeps the top dialog over the whole editor and in front; gives it the focus unless the
        focus is already inside it (the user may be typing in its name field). */
    void keepTopDialogInFront();
    /** The window handing the focus to the editor (it was activated) while a dialog is open
        hands it on to the dialog. */
    void focusGained (FocusChangeType) override;

    //==============================================================================
    /** Closes the info panel when a press lands outside it. */
    class LumvexGlobalMouseCloser : public juce::MouseListener
    {
    public:
        explicit LumvexGlobalMouseCloser (TambrixAudioProcessorEditor& ownerEditor) : editor (&ownerEditor) {}
        void mouseDown (const juce::MouseEvent&) override;

    private:
        juce::Component::SafePointer<TambrixAudioProcessorEditor> editor;
    };

    //==============================================================================
    // Slots and presets shown
    std::array<juce::String, 2> slotPresetPaths { juce::String (PresetManager::defaultPresetPath), juce::String (PresetManager::defaultPresetPath) };
    int activeSlot = 0;
    std::array<bool, 2> slotModified {};
    std::array<std::array<float, TambrixAudioProcessor::numTrackedParameters>, 2> slotReference {};
    std::array<bool, 2> hasSlotReference {};

    // Parameters the display polls, cached once
    std::array<juce::RangedAudioParameter*, TambrixAudioProcessor::numTrackedParameters> trackedParams {};
    juce::RangedAudioParameter* bypassParam = nullptr;
    juce::RangedAudioParameter* filterPlacementParam = nullptr;
    juce::RangedAudioParameter* phaseParam = nullptr;
    juce::RangedAudioParameter* channelModeParam = nullptr;
    juce::RangedAudioParameter* limiterParam = nullptr;
    bool lastBypassOn = false, lastFilterPost = false, lastPhaseFlipped = false, lastChannelModeOn = false;
    int lastLimiterIndex = -1;

    // Not owned: the processor outlives every editor. (The framework's editor base already has a
    // member called processor, so ours carries the concrete type under its own name.)
    TambrixAudioProcessor* audioProcessor = nullptr;

    VoskLookAndFeel editorLookAndFeel;
    juce::Image backgroundImage;

    // Preset navigation
    PresetManager* presetManager = nullptr;
    std::vector<PresetEntry> presetList;
    bool presetListLoaded = false;
    std::map<juce::String, bool> expandedPresetGroups;
    // A step whose preset failed to load: the next step goes on from there while the shown
    // preset stays what it was, so a broken file never traps the arrows.
    juce::String failedStepPath, failedStepShownPath;
    // While a preset is applied, the attached toggle buttons follow their parameters and report it
    // as clicks; those are not the user's and must not flash or act.
    bool applyingPreset = false;

    std::atomic<bool> presetChangedPending { false };
    int lastInputChannels = -1, lastOutputChannels = -1;
    qorxUiShortcuts::Subscription shortcutsSubscription;
    AnimationClock::Moment lastTickMs; // the last meter and bus poll

    // Open dialogs, oldest first
    std::vector<std::unique_ptr<juce::Component>> dialogs;
    int dialogCount = 0;
    juce::Component::SafePointer<juce::Component> topDialog;

    // Pedal
    juce::Image ledImageData;
    juce::Image toggleImage;
    juce::ImageComponent ledImage;
    InteractiveSlider sensitivityKnob, outputKnob, snapKnob;
    bool audioRunning = true;
    IOVerticalSlider inputFader { "IN" }, outputFader { "OUT" };
    SimpleVUMeter inputMeter, outputMeter;
    ToggleImageButton bypassToggle { "bypassOn" };

    // Top bar
    BarButton presetDisplayButton;
    BarButton previousPresetButton, nextPresetButton;
    BarButton slotAButton, slotBButton;
    BarButton settingsButton;

    // Settings panel controls
    BarButton channelModeButton, limiterModeButton, phaseButton;
    MsDelayForPhaseControl delayControl;
    BarButton filterPlacementButton;

    // Parameter attachments, made in this order and released in the destructor's order
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sensitivityAttachment, pedalOutputAttachment,
        snapAttachment, inputGainAttachment, outputGainAttachment, hpfAttachment, lpfAttachment, mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment, phaseAttachment,
        filterPlacementAttachment, channelModeAttachment;

    // Menus over the editor
    juce::Component::SafePointer<juce::CallOutBox> presetMenuBox, stateMenuBox;
    // When the menu was last closed by its own toggle; opening waits a moment after that.
    AnimationClock::Moment presetMenuReopenBlockStart;

    std::unique_ptr<juce::KeyListener> keyListener;
    std::shared_ptr<TransparentCalloutLookAndFeel> calloutLookAndFeel = getSharedCalloutLookAndFeel();
    std::unique_ptr<LumvexHitboxLNF> hitboxLookAndFeel;
    bool beingDestroyed = false;

    // Info panel
    InfoPanel infoPanel;
    LumvexPanelToggleHitboxButton infoPanelHitbox;
    InfoPanel settingsPanel;
    BarButton manualButton, websiteButton, shortcutsButton;
    LumvexGlobalMouseCloser mouseCloser { *this };
    AnimationClock::Moment lastOutsideClick;
    juce::Point<int> lastOutsideClickPos;
    bool mouseCloserRegistered = false;

    // Small knobs of the settings panel
    InteractiveSlider hpfKnob, mixKnob, lpfKnob;
    SmallKnobTextOverlay hpfKnobText, mixKnobText, lpfKnobText;

    // Overlays
    EphemeralOverlay bypassDimOverlay, presetFlashOverlay, buttonFlashOverlay;
    bool bypassDimShown = false;
    juce::Label versionLabel;
    juce::ComponentAnimator panelAnimator;

    // Gestures begun by a drag and not yet ended; a window closed mid-drag ends them. Declared
    // last so it stops following the sliders before they go.
    OpenGestureTracker openGestures;

private:
    void addBarButton (BarButton& button, bool clickingTogglesState);
    void setupPedalKnob (juce::Slider& knob);
    void setupSmallKnob (juce::Slider& knob);
    void setupSmallKnobText (SmallKnobTextOverlay& overlay, juce::Slider& knob, const juce::String& label, int formatMode);
    void setDoubleClickToDefault (juce::Slider& slider, const juce::String& parameterId);
    void setupSmallKnobCallbacks (InteractiveSlider& knob, SmallKnobTextOverlay& text);
    void releaseAttachments();

    // Bindings of the controls that have no attachment (bindings file)
    void bindMeters();
    void bindDelayControl();
    void bindSlotMenus();
    void createKeyListener();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessorEditor)
};

/** On when the parameter exists and its normalised value is above 0.5. */
bool isParameterOn (const juce::RangedAudioParameter* parameter);

/** The limiter-style three-way choice of a parameter: its value through its range (a choice
    parameter's index), 0..2; 0 when it is missing. */
int getChoiceParameterIndex (const juce::RangedAudioParameter* parameter);
int getChoiceParameterIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
void setChoiceParameterIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int index);
int cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

/** Splits "Folder/Sub/Name" into folder "Folder" and name "Name"; false when either is missing. */
bool splitPresetPath (const juce::String& path, juce::String& folder, juce::String& name);
/** Any path with a folder other than "User" is read-only. */
bool isFactoryPresetPath (const juce::String& path);
