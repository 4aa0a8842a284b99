#include "processor/TambrixAudioProcessor.h"

#include <cmath>

namespace
{
    const juce::String defaultPresetPath ("Factory/Default");

    juce::String sanitisePresetPath (const juce::String& presetPath)
    {
        const auto trimmed = presetPath.trim();
        return trimmed.isEmpty() ? defaultPresetPath : trimmed;
    }
}

//==============================================================================
TambrixAudioProcessor::TambrixAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "TAMBRIXParamsV1", TambrixParameters::createParameterLayout()),
      poller ([this] { handleAsyncUpdate(); })
{
    parameters.state.setProperty ("filterOffSentinelsVersion", 1, nullptr);

    rawInputGain        = parameters.getRawParameterValue (ParameterIds::inputGain);
    rawPedalSensitivity = parameters.getRawParameterValue (ParameterIds::pedalSensitivity);
    rawPedalSnap        = parameters.getRawParameterValue (ParameterIds::pedalSnap);
    rawPedalOutput      = parameters.getRawParameterValue (ParameterIds::pedalOutput);
    rawOutputGain       = parameters.getRawParameterValue (ParameterIds::outputGain);
    rawBypassOn         = parameters.getRawParameterValue (ParameterIds::bypassOn);
    rawLimiterButton    = parameters.getRawParameterValue (ParameterIds::limiterButton);
    rawChannelMode      = parameters.getRawParameterValue (ParameterIds::channelMode);
    rawFilterButton     = parameters.getRawParameterValue (ParameterIds::filterButton);
    rawHpfHz            = parameters.getRawParameterValue (ParameterIds::hpfHz);
    rawLpfHz            = parameters.getRawParameterValue (ParameterIds::lpfHz);
    rawWetPolarity      = parameters.getRawParameterValue (ParameterIds::wetPolarity);
    rawMsDelayForPhase  = parameters.getRawParameterValue (ParameterIds::msDelayForPhase);
    rawGlobalMix        = parameters.getRawParameterValue (ParameterIds::globalMix);

    // This order is stored in project state (baseline text), so it must never change.
    trackedParameterIds = { ParameterIds::inputGain,    ParameterIds::outputGain,   ParameterIds::pedalSensitivity,
                            ParameterIds::pedalOutput,  ParameterIds::pedalSnap,    ParameterIds::limiterButton,
                            ParameterIds::filterButton, ParameterIds::hpfHz,        ParameterIds::lpfHz,
                            ParameterIds::wetPolarity,  ParameterIds::msDelayForPhase, ParameterIds::globalMix,
                            ParameterIds::channelMode };

    for (size_t j = 0; j < trackedParameterIds.size(); ++j)
    {
        trackedParameters[j] = parameters.getParameter (trackedParameterIds[j]);

        if (trackedParameters[j] != nullptr)
            parameters.addParameterListener (trackedParameterIds[j], this);
    }

    presetManager = std::make_unique<PresetManager> (parameters, "Lumvex", "TAMBRIX",
                                                     &stateChangeInProgress, &presetLoadInProgress,
                                                     [this] (const juce::String& path) { onPresetLoaded (path); });

    // Slot A takes the Default preset's name and baseline through onPresetLoaded; without the
    // file the parameters keep their layout defaults.
    presetManager->loadDefaultPreset();

    poller.startTimer (16);
    startTimer (16);
}

TambrixAudioProcessor::~TambrixAudioProcessor()
{
    poller.stopTimer();
    poller.clearPending();
    cancelPendingUpdate();

    // Listeners go first, so host automation arriving now never reaches a half-destroyed object.
    for (const auto& id : trackedParameterIds)
        if (id.isNotEmpty())
            parameters.removeParameterListener (id, this);

    stopTimer();
}

//==============================================================================
void TambrixAudioProcessor::prepareToPlay (double, int)
{
    fillEmptySlotsOnFirstPrepare();
}

void TambrixAudioProcessor::releaseResources()
{
    poller.clearPending();
    cancelPendingUpdate();
    changePending.store (false);
}

void TambrixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

bool TambrixAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto numOutputChannels = output.size();

    if (numOutputChannels < 1 || numOutputChannels > 2)
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
juce::AudioProcessorEditor* TambrixAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

// getStateInformation, setStateInformation, parameterChanged and the slot operations live in
// TambrixAudioProcessorSlots.cpp.

//==============================================================================
void TambrixAudioProcessor::timerCallback()
{
    // Idle meter decay runs here once the meters exist.
}

void TambrixAudioProcessor::handleAsyncUpdate()
{
    if (dirtyCheckPending.exchange (false))
        refreshSlotDirty (getActiveSlot());

    // JUCE 7's broadcaster cannot report its listener count; with no listener the message it
    // posts simply reaches nobody, so the pending change is consumed either way.
    if (changePending.exchange (false))
        sendChangeMessage();
}

//==============================================================================
void TambrixAudioProcessor::setSlotPresetName (int slot, const juce::String& presetPath)
{
    const auto index = (size_t) juce::jlimit (0, 1, slot);
    const auto path = sanitisePresetPath (presetPath);

    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    slotPresetNames[index] = path;
}

void TambrixAudioProcessor::setSlotPresetNames (const juce::String& pathA, const juce::String& pathB)
{
    const auto pathForA = sanitisePresetPath (pathA);
    const auto pathForB = sanitisePresetPath (pathB);

    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    slotPresetNames[0] = pathForA;
    slotPresetNames[1] = pathForB;
}

void TambrixAudioProcessor::getSlotPresetNames (juce::String& pathA, juce::String& pathB) const
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    pathA = slotPresetNames[0];
    pathB = slotPresetNames[1];
}

//==============================================================================
float TambrixAudioProcessor::blockSmoothingCoefficient (double sampleRate, int numSamples)
{
    if (sampleRate == smoothingCacheSampleRate && numSamples == smoothingCacheBlockSize)
        return smoothingCacheCoefficient;

    auto coefficient = 1.0f;

    if (sampleRate > 1.0 && numSamples > 0)
    {
        const auto blockSeconds = (double) numSamples / sampleRate;

        if (blockSeconds > 0.0)
            coefficient = (float) std::exp (-blockSeconds / (double) 0.1f);
    }

    smoothingCacheSampleRate = sampleRate;
    smoothingCacheCoefficient = coefficient;
    smoothingCacheBlockSize = numSamples;
    return coefficient;
}

void TambrixAudioProcessor::setFilterPairCoefficients (juce::dsp::IIR::Filter<float>& left,
                                                       juce::dsp::IIR::Filter<float>& right,
                                                       const juce::dsp::IIR::Coefficients<float>::Ptr& coefficients)
{
    left.coefficients = coefficients;
    right.coefficients = coefficients;
    left.reset();
    right.reset();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TambrixAudioProcessor();
}
