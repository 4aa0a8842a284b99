#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"
#include "processor/TambrixParameters.h"

#include <array>
#include <atomic>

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
    // Meters

    //==============================================================================
    // Slot state

    //==============================================================================
    // Slot preset names, guarded by their own lock
    mutable juce::SpinLock presetNameLock;
    std::array<juce::String, 2> slotPresetNames { juce::String ("Factory/Default"), juce::String ("Factory/Default") };

    //==============================================================================
    // Slot modified flags and baselines

    //==============================================================================
    // The thirteen parameters (all but bypassOn) that slots and modified tracking cover
    std::array<juce::String, numTrackedParameters> trackedParameterIds;
    std::array<juce::AudioProcessorParameter*, numTrackedParameters> trackedParameters {};

    //==============================================================================
    // Settings and change notification
    std::atomic<int> uiShortcutsState { 1 };  // bit 0: shortcuts on; bit 1: set by the user's preference file
    std::atomic<bool> changePending { false };

    //==============================================================================
    // Signal chain

    //==============================================================================
    // Preset store

    //==============================================================================
    // Meter smoothing cache (audio thread only)
    double smoothingCacheSampleRate = 0.0;
    int smoothingCacheBlockSize = -1;
    float smoothingCacheCoefficient = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessor)
};
