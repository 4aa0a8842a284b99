#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "presets/PresetManager.h"
#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"
#include "processor/StateSlotRecord.h"
#include "processor/TambrixParameters.h"
#include "processor/dsp/MeterBallistics.h"
#include "processor/dsp/PedalSignalChain.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The plug-in's processor: one per plug-in instance. It owns the parameter tree, the signal
    chain, the A/B slots and the preset store, and reaches an open editor only through change
    broadcasts. Work that other threads hand to the message thread travels through `poller`.
*/
class TambrixAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public juce::Timer,
                              public juce::AsyncUpdater,
                              public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numTrackedParameters = 13;

    TambrixAudioProcessor();
    ~TambrixAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "TAMBRIX"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Own 16 ms message-thread timer for idle meter decay. */
    void timerCallback() override;

    /** Lets the meters fall once no block has arrived for 50 ms and clears audioRunning after
        0.2 s without a block. Message thread; nowSeconds is the high-resolution clock in seconds.
    */
    void decayMetersWhenIdle (double nowSeconds);
    void decayMetersWhenIdle();

    /** Runs only through the poller: rechecks the active slot's modified flag and tells the
        editor about pending changes.
    */
    void handleAsyncUpdate() override;

    /** May run on any thread, the audio thread included: only atomics are touched. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    /** Slot preset paths ("Factory/Default" style). Slots are clamped to 0..1; blank paths become
        "Factory/Default". Safe from any thread.
    */
    void setSlotPresetName (int slot, const juce::String& presetPath);
    void setSlotPresetNames (const juce::String& pathA, const juce::String& pathB);
    void getSlotPresetNames (juce::String& pathA, juce::String& pathB) const;

    //==============================================================================
    // A/B slots and modified tracking. Slot indexes are clamped: below 0 is A, above 1 is B.
    // Message thread unless noted.

    void switchToSlotA();
    void switchToSlotB();
    void switchToSlot (int slot);

    /** Copies one slot's state, path, flag and baseline onto the other; false when the source
        cannot be read. Copying a slot onto itself changes nothing.
    */
    bool copySlot (int from, int to);
    void copyActiveSlotToOther();

    /** Puts the parameter defaults into a slot (the live tree when it is active), clean, with
        "Factory/Default" as its preset. The bypass is never touched.
    */
    bool resetSlotToDefaults (int slot);

    /** Stores a slot blob (stripped first); applies it at once when the slot is active. */
    bool storeSlotState (int slot, const juce::MemoryBlock& state);

    void setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBaseline,
                      const std::vector<float>& baseline);

    /** Fills out with the slot's blob (a fresh capture for the active slot); true when it is valid. */
    bool getSlotState (int slot, juce::MemoryBlock& out);
    bool getSlotStateTree (int slot, juce::ValueTree& out);

    /** Takes the slot's current values as its clean point. */
    void captureSlotBaseline (int slot);
    void ensureSlotBaseline (int slot);
    void setSlotPresetNameAndBaseline (int slot, const juce::String& presetPath);

    /** Recomputes the slot's difference mask and modified flag from the live parameters. */
    void refreshSlotDirty (int slot);

    /** The live state as a stripped slot blob; takes no slot lock. Any thread. */
    void captureCurrentState (juce::MemoryBlock& out);

    /** Applies a slot blob to the live tree with the state-change flags raised; keeps the live
        bypass. Any thread.
    */
    bool applySlotState (const juce::MemoryBlock& state);
    bool isValidSlotState (const juce::MemoryBlock& state);

    /** Called by the preset store after a preset replaced the live tree: the active slot takes the
        preset's path and a fresh baseline, so it is clean.
    */
    void onPresetLoaded (const juce::String& presetPath);

    /** Owes the editor a change message; the poller delivers it on the message thread. Any thread. */
    void requestChangeNotification() noexcept;
    void endStateChange() noexcept;
    void suppressDirtyDetection() noexcept;
    bool isDirtyDetectionSuppressed() const noexcept;

    /** On the first prepareToPlay: gives every still-empty slot blob the current state. */
    void fillEmptySlotsOnFirstPrepare();

    /** The active slot: 0 = A, 1 = B. */
    int getActiveSlot() const noexcept { return isStateA.load() ? 0 : 1; }

    //==============================================================================
    // Host project state helpers (any thread)

    /** One slot of a "TAMBRIXStateV1" document, cleaned and checked; not valid when unusable. */
    StateSlotRecord readStateSlot (const juce::XmlElement& root, int slot);

    /** The slot's baseline as 13 fixed nine-decimal numbers joined by ",". */
    juce::String serialiseBaseline (int slot) const;

    /** Per-block decay factor of a 0.1 s time constant; cached until the rate or size changes.
        Audio thread only.
    */
    float blockSmoothingCoefficient (double sampleRate, int numSamples);

    /** Gives both filters of a stereo pair the same coefficients and clears their state. */
    static void setFilterPairCoefficients (juce::dsp::IIR::Filter<float>& left,
                                           juce::dsp::IIR::Filter<float>& right,
                                           const juce::dsp::IIR::Coefficients<float>::Ptr& coefficients);

    //==============================================================================
    // Parameter tree and the message-thread hand-off
    juce::AudioProcessorValueTreeState parameters;
    Lumvex::rt::MessageThreadPoller poller;

    //==============================================================================
    // Modified tracking flags and slot data
    std::atomic<bool> dirtyCheckPending { false };
    std::array<std::atomic<juce::uint32>, 2> slotDiffMasks {};
    juce::SpinLock slotLock;  // guards slotBlobs only; always taken before the tree's lock

    //==============================================================================
    // Raw parameter values for the audio path, resolved once at construction
    std::atomic<float>* rawInputGain = nullptr;
    std::atomic<float>* rawPedalSensitivity = nullptr;
    std::atomic<float>* rawPedalSnap = nullptr;
    std::atomic<float>* rawPedalOutput = nullptr;
    std::atomic<float>* rawOutputGain = nullptr;
    std::atomic<float>* rawBypassOn = nullptr;
    std::atomic<float>* rawLimiterButton = nullptr;
    std::atomic<float>* rawChannelMode = nullptr;
    std::atomic<float>* rawFilterButton = nullptr;
    std::atomic<float>* rawHpfHz = nullptr;
    std::atomic<float>* rawLpfHz = nullptr;
    std::atomic<float>* rawWetPolarity = nullptr;
    std::atomic<float>* rawMsDelayForPhase = nullptr;
    std::atomic<float>* rawGlobalMix = nullptr;

    //==============================================================================
    // Meters: written by the audio thread after every block, read by the editor every 16 ms and
    // decayed by the timer while no blocks arrive. Atomics (relaxed) so those reads are not races.
    std::atomic<float> inputMeterPosition { 0.0f };
    std::atomic<float> outputMeterPosition { 0.0f };
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<double> lastBlockTime { 0.0 };   // seconds on the high-resolution clock
    std::atomic<double> lastDecayTime { 0.0 };

    //==============================================================================
    // Slot state. The flags are written by the thread that applies a state and read by the audio
    // thread and the parameter listener, hence atomics.
    std::array<juce::MemoryBlock, 2> slotBlobs;
    std::atomic<bool> isStateA { true };
    bool slotsInitialised = false;
    std::atomic<bool> stateChangeInProgress { false };

    //==============================================================================
    // Slot preset names, guarded by their own lock
    mutable juce::SpinLock presetNameLock;
    std::array<juce::String, 2> slotPresetNames { juce::String (PresetManager::defaultPresetPath), juce::String (PresetManager::defaultPresetPath) };

    //==============================================================================
    // Slot modified flags and baselines. Baselines are atomics because the parameter listener reads
    // them on the audio thread while a host thread may restore them.
    std::array<std::atomic<bool>, 2> slotDirty {};
    std::array<std::array<std::atomic<float>, numTrackedParameters>, 2> slotBaselines {};
    std::array<std::atomic<bool>, 2> slotHasBaseline {};

    //==============================================================================
    // The thirteen parameters (all but bypassOn) that slots and modified tracking cover
    std::array<juce::String, numTrackedParameters> trackedParameterIds;
    std::array<juce::AudioProcessorParameter*, numTrackedParameters> trackedParameters {};

    //==============================================================================
    // Settings and change notification
    std::atomic<juce::uint32> dirtySuppressUntil { 0 };  // millisecond counter; 0 = not suppressed
    std::atomic<int> uiShortcutsState { 1 };  // bit 0: shortcuts on; bit 1: set by the user's preference file
    std::atomic<bool> changePending { false };
    std::atomic<bool> presetLoadInProgress { false };

    //==============================================================================
    // Signal chain (its stages live in processor/dsp)
    Lumvex::dsp::PedalSignalChain signalChain;
    std::atomic<int> preparedBlockSize { 0 };    // 0 = not prepared: blocks come out silent
    std::atomic<bool> audioRunning { false };    // a block arrived for a running transport

    /** The current raw parameter values; NaN for a parameter the tree lacks. Audio thread. */
    Lumvex::dsp::ChainParameters readChainParameters() const noexcept;

    // Where readChainParameters reads each value, in ChainParameters' order, so a block reads
    // them without a check each: a parameter the tree lacks reads from a NaN. Set at construction.
    std::array<const std::atomic<float>*, sizeof (Lumvex::dsp::ChainParameters) / sizeof (float)> chainParameterSources {};
    void resolveChainParameterSources() noexcept;

    //==============================================================================
    // Preset store
    std::unique_ptr<PresetManager> presetManager;

    //==============================================================================
    // Meter smoothing cache (audio thread only)
    double smoothingCacheSampleRate = 0.0;
    int smoothingCacheBlockSize = -1;
    float smoothingCacheCoefficient = 1.0f;
    Lumvex::dsp::MeterBallistics::PositionMemo inputPositionMemo, outputPositionMemo;

private:
    void processPassThrough (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
    void followMeters (float inputLevel, float outputLevel, double sampleRate, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessor)
};
