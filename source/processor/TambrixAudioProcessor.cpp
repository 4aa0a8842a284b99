/*
 * Runs the plug-in: it owns the parameter tree, the preset store and the signal chain. The audio
 * thread reads parameters through atomics resolved once in the constructor. It either processes
 * the block or passes it through, depending on the state-change flag, and feeds peak meters that
 * the message thread reads. A 16 ms timer decays the meters when blocks stop arriving. The poller
 * turns raised flags into handleAsyncUpdate calls on the message thread. Slot preset names are
 * guarded by a spin lock.
 */
#include "processor/TambrixAudioProcessor.h"

#include "processor/dsp/MeterBallistics.h"
#include "ui/editor/TambrixAudioProcessorEditor.h"
#include "ui/rescale/Editor.h"
#include "ui/toolkit/EmbeddedFonts.h"

#include <cmath>

namespace
{
    juce::String sanitisePresetPath (const juce::String& presetPath)
    {
        // Whitespace is trimmed and an empty result names the factory Default, so "  " becomes
        // "Factory/Default".
        return PresetManager::pathOrDefault (presetPath.trim());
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

    // Each pointer is null when the tree lacks that id. resolveChainParameterSources below relies
    // on all of them being fetched first.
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
    resolveChainParameterSources();

    // This order is stored in project state (baseline text), so it must never change.
    trackedParameterIds = { ParameterIds::inputGain,    ParameterIds::outputGain,   ParameterIds::pedalSensitivity,
                            ParameterIds::pedalOutput,  ParameterIds::pedalSnap,    ParameterIds::limiterButton,
                            ParameterIds::filterButton, ParameterIds::hpfHz,        ParameterIds::lpfHz,
                            ParameterIds::wetPolarity,  ParameterIds::msDelayForPhase, ParameterIds::globalMix,
                            ParameterIds::channelMode };

    for (size_t j = 0; j < trackedParameterIds.size(); ++j)
    {
        // Entries line up by index with trackedParameterIds; a listener is added only for ids the
        // tree has.
        trackedParameters[j] = parameters.getParameter (trackedParameterIds[j]);

        if (trackedParameters[j] != nullptr)
            parameters.addParameterListener (trackedParameterIds[j], this);
    }

    // The store gets pointers to this processor's own flags and a callback that captures this, so
    // it must not outlive the processor.
    presetManager = std::make_unique<PresetManager> (parameters, "Lumvex", "TAMBRIX",
                                                     &stateChangeInProgress, &presetLoadInProgress,
                                                     [this] (const juce::String& path) { onPresetLoaded (path); });

    // Slot A takes the Default preset's name and baseline through onPresetLoaded; without the
    // file the parameters keep their layout defaults.
    presetManager->loadDefaultPreset();

    // Seeded to now so the first idle decay does not measure its interval from time zero.
    lastBlockTime = lastDecayTime = juce::Time::getMillisecondCounterHiRes() * 0.001;

    // Both timers start only here, after every member they touch is built; 16 ms gives about 60
    // ticks a second.
    poller.startTimer (16);
    startTimer (16);
}

TambrixAudioProcessor::~TambrixAudioProcessor()
{
    // The poller is stopped and emptied, and pending async updates are cancelled, before anything
    // else, so no handleAsyncUpdate runs during teardown.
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
//==============================================================================
// Audio path: the stages themselves are in processor/dsp; this part only feeds them.

namespace
{
    double nowInSeconds() noexcept
    {
        return juce::Time::getMillisecondCounterHiRes() * 0.001;
    }

    // What a parameter the tree lacks reads as.
    const std::atomic<float> missingParameterValue { Lumvex::dsp::ChainParameters::missing };
}

void TambrixAudioProcessor::resolveChainParameterSources() noexcept
{
    // In ChainParameters' field order.
    const std::atomic<float>* sources[] = { rawBypassOn, rawInputGain, rawOutputGain, rawPedalSensitivity,
                                            rawPedalSnap, rawPedalOutput, rawLimiterButton, rawChannelMode,
                                            rawFilterButton, rawHpfHz, rawLpfHz, rawWetPolarity,
                                            rawMsDelayForPhase, rawGlobalMix };
    // Ties the list length to the number of ChainParameters fields at compile time.
    static_assert (std::size (sources) == std::tuple_size<decltype (chainParameterSources)>::value);

    for (size_t i = 0; i < chainParameterSources.size(); ++i)
        chainParameterSources[i] = sources[i] != nullptr ? sources[i] : &missingParameterValue;
}

Lumvex::dsp::ChainParameters TambrixAudioProcessor::readChainParameters() const noexcept
{
    // Each field is its own relaxed load, so a change made meanwhile can land between two fields
    // of one read. The indices follow the order of the sources list in
    // resolveChainParameterSources.
    const auto read = [this] (size_t field) { return chainParameterSources[field]->load (std::memory_order_relaxed); };

    Lumvex::dsp::ChainParameters p;
    p.bypassOn         = read (0);
    p.inputGain        = read (1);
    p.outputGain       = read (2);
    p.pedalSensitivity = read (3);
    p.pedalSnap        = read (4);
    p.pedalOutput      = read (5);
    p.limiterButton    = read (6);
    p.channelMode      = read (7);
    p.filterButton     = read (8);
    p.hpfHz            = read (9);
    p.lpfHz            = read (10);
    p.wetPolarity      = read (11);
    p.msDelayForPhase  = read (12);
    p.globalMix        = read (13);
    return p;
}

void TambrixAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto fs = Lumvex::dsp::PedalSignalChain::sanitisePreparedRate (sampleRate);
    // A host that reports fewer than one sample gets a chain prepared for 64.
    const auto maximumBlockSize = maximumExpectedSamplesPerBlock >= 1 ? maximumExpectedSamplesPerBlock : 64;

    // Any block that arrives while the chain is rebuilt comes out silent.
    preparedBlockSize = 0;

    fillEmptySlotsOnFirstPrepare();

    // Meters restart from zero after every prepare.
    inputPeak = outputPeak = inputMeterPosition = outputMeterPosition = 0.0f;
    lastBlockTime = lastDecayTime = nowInSeconds();

    signalChain.prepare (fs, maximumBlockSize, readChainParameters());

    // Published last, so processBlock starts processing only once the chain is prepared.
    preparedBlockSize = maximumBlockSize;
}

void TambrixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numBufferChannels = buffer.getNumChannels();
    const auto prepared = preparedBlockSize.load (std::memory_order_relaxed);

    // Unprepared, empty or channel-less blocks come out silent.
    if (prepared < 1 || numSamples <= 0 || numBufferChannels <= 0)
    {
        buffer.clear();
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    // Only the first two channels are processed; any further ones are left as they came.
    const auto numChannels = juce::jmin (numBufferChannels, 2);
    const auto chunkSize = juce::jmax (1, prepared);

    if (numSamples > chunkSize)
    {
        // A host block larger than promised is processed in prepared-size pieces.
        for (int offset = 0; offset < numSamples; offset += chunkSize)
        {
            // The chunk refers to the host's memory without copying, so processing writes straight
            // into the block. With 512 prepared, 1200 samples run as 512, 512 and 176, and no
            // chunk recurses further.
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numBufferChannels, offset,
                                            juce::jmin (chunkSize, numSamples - offset));
            processBlock (chunk, midi);
        }

        return;
    }

    // This sanitised rate is used for meter smoothing only; the chain gets the host rate itself.
    const auto sampleRate = Lumvex::dsp::PedalSignalChain::sanitiseBlockRate (getSampleRate());

    auto running = true;

    // With no play head, or no position, the transport counts as running.
    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            running = position->getIsPlaying() || position->getIsRecording();

    audioRunning.store (running, std::memory_order_relaxed);

    // Read with acquire on every block. While it is up, signalChain.process is not called for the
    // block.
    if (stateChangeInProgress.load (std::memory_order_acquire))
    {
        processPassThrough (buffer, numChannels);
        return;
    }

    auto* left = buffer.getWritePointer (0);
    // The right pointer is null when only one channel is processed.
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    const auto levels = signalChain.process (left, right, numSamples, getSampleRate(), readChainParameters());

    // The output meter follows the louder of the two channel peaks.
    followMeters (levels.inputPeak, juce::jmax (levels.outputPeak[0], levels.outputPeak[1]), sampleRate, numSamples);
}

void TambrixAudioProcessor::processPassThrough (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    // While a slot, preset or host state is applied the chain stays frozen; only the meters move.
    // Unclamped, as the raw value stands; NaN or -100 dB and below read as silence.
    const auto rawGain = rawInputGain != nullptr ? rawInputGain->load (std::memory_order_relaxed) : 0.0f;
    const auto inputGainFactor = juce::Decibels::decibelsToGain (rawGain);
    auto inputLevel = 0.0f, outputLevel = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Non-finite samples are zeroed and left out of both levels.
            if (! std::isfinite (samples[i]))
            {
                samples[i] = 0.0f;
                continue;
            }

            // The input level is estimated from the output samples times the input gain. At 6 dB
            // (a factor of about 1.995), a 0.5 sample reads about 1.0 in and 0.5 out.
            inputLevel = juce::jmax (inputLevel, std::abs (inputGainFactor * samples[i]));
            outputLevel = juce::jmax (outputLevel, std::abs (samples[i]));
        }
    }

    const auto sampleRate = Lumvex::dsp::PedalSignalChain::sanitiseBlockRate (getSampleRate());
    followMeters (inputLevel, outputLevel, sampleRate, buffer.getNumSamples());
}

void TambrixAudioProcessor::followMeters (float inputLevel, float outputLevel, double sampleRate, int numSamples) noexcept
{
    using Lumvex::dsp::MeterBallistics;

    // Cached per rate and block size, so steady host blocks compute it once.
    const auto coefficient = blockSmoothingCoefficient (sampleRate, numSamples);

    // followMeterPeak with no offset, split so that a follower that did not move (a steady
    // level, silence) keeps its meter position without another logarithm.
    auto follower = inputPeak.load (std::memory_order_relaxed);
    MeterBallistics::followPeak (follower, inputLevel, coefficient);
    inputPeak.store (follower, std::memory_order_relaxed);
    inputMeterPosition.store (inputPositionMemo.positionFor (follower), std::memory_order_relaxed);

    follower = outputPeak.load (std::memory_order_relaxed);
    MeterBallistics::followPeak (follower, outputLevel, coefficient);
    outputPeak.store (follower, std::memory_order_relaxed);
    outputMeterPosition.store (outputPositionMemo.positionFor (follower), std::memory_order_relaxed);

    // This release store pairs with the acquire load in decayMetersWhenIdle.
    lastBlockTime.store (nowInSeconds(), std::memory_order_release);
}

void TambrixAudioProcessor::decayMetersWhenIdle()
{
    decayMetersWhenIdle (nowInSeconds());
}

void TambrixAudioProcessor::decayMetersWhenIdle (double now)
{
    using Lumvex::dsp::MeterBallistics;

    const auto sinceLastBlock = now - lastBlockTime.load (std::memory_order_acquire);

    // After 0.2 s with no block, the transport reads as stopped.
    if (sinceLastBlock >= 0.2)
        audioRunning = false;

    // Blocks still arrive, so the block path owns the meters. Only the decay clock moves, so the
    // next idle decay measures from now.
    if (sinceLastBlock < 0.05)
    {
        lastDecayTime = now;
        return;
    }

    const auto previousDecay = lastDecayTime.load();
    // Falls back to 1/60 s, one tick, when no earlier decay time is set.
    const auto dt = previousDecay > 0.0 ? now - previousDecay : 1.0 / 60.0;
    lastDecayTime = now;

    const auto k = MeterBallistics::idleDecayFactor (dt);
    const auto newInputPeak = inputPeak.load() * k;
    const auto newOutputPeak = outputPeak.load() * k;

    // When both are below 1e-5, everything snaps to zero, so the meters settle instead of
    // shrinking forever.
    if (newInputPeak < 1.0e-5f && newOutputPeak < 1.0e-5f)
    {
        inputPeak = outputPeak = inputMeterPosition = outputMeterPosition = 0.0f;
        return;
    }

    inputPeak = newInputPeak;
    outputPeak = newOutputPeak;
    inputMeterPosition = MeterBallistics::positionForLevel (newInputPeak);
    outputMeterPosition = MeterBallistics::positionForLevel (newOutputPeak);
}

void TambrixAudioProcessor::releaseResources()
{
    // A zero block size makes processBlock emit silence until the next prepareToPlay; queued
    // message-thread work is dropped too.
    preparedBlockSize = 0;
    poller.clearPending();
    cancelPendingUpdate();
    changePending.store (false);
}

bool TambrixAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto numOutputChannels = output.size();

    if (numOutputChannels < 1 || numOutputChannels > 2)
        return false;

    // Mono or stereo only, and the input must match the output, so mono in with stereo out is
    // refused.
    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
juce::AudioProcessorEditor* TambrixAudioProcessor::createEditor()
{
    // The host only ever sees the interface-size wrapper; it owns and scales the pedal editor.
    const auto menuFont = makeMediumFontNoFallback (18.0f);
    const juce::String editorName ("TAMBRIX");
    // Built first so the dialog check can watch it; ownership passes to the wrapper below.
    auto mainEditor = std::make_unique<TambrixAudioProcessorEditor> (*this);

    // The pedal's dialogs are components inside it, invisible to the framework's modal check.
    auto showsDialog = [pedal = juce::Component::SafePointer<TambrixAudioProcessorEditor> (mainEditor.get())]
    {
        // The SafePointer turns null once the pedal editor is deleted, so the check then answers
        // false.
        return pedal != nullptr && pedal->dialogCount > 0;
    };

    return new qorxRescale::Editor (*this, std::move (mainEditor), editorName, menuFont, std::move (showsDialog));
}

// getStateInformation, setStateInformation, parameterChanged and the slot operations live in
// TambrixAudioProcessorSlots.cpp.

//==============================================================================
void TambrixAudioProcessor::timerCallback()
{
    decayMetersWhenIdle();
}

void TambrixAudioProcessor::handleAsyncUpdate()
{
    // Cleared before the work, so a raise during refreshSlotDirty is served on a later call.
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
    // The slot is clamped to 0 or 1, so -1 writes A and 5 writes B.
    const auto index = (size_t) juce::jlimit (0, 1, slot);
    // Sanitised outside the lock, so the spin lock is held only for the assignment.
    const auto path = sanitisePresetPath (presetPath);

    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    slotPresetNames[index] = path;
}

void TambrixAudioProcessor::setSlotPresetNames (const juce::String& pathA, const juce::String& pathB)
{
    const auto pathForA = sanitisePresetPath (pathA);
    const auto pathForB = sanitisePresetPath (pathB);

    // One lock covers both names, so a reader never sees one new name with one old one.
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
    // Exact equality is enough here because the cached values are the last ones passed in.
    if (sampleRate == smoothingCacheSampleRate && numSamples == smoothingCacheBlockSize)
        return smoothingCacheCoefficient;

    const auto coefficient = Lumvex::dsp::MeterBallistics::blockCoefficient (sampleRate, numSamples);

    smoothingCacheSampleRate = sampleRate;
    smoothingCacheCoefficient = coefficient;
    smoothingCacheBlockSize = numSamples;
    return coefficient;
}

void TambrixAudioProcessor::setFilterPairCoefficients (juce::dsp::IIR::Filter<float>& left,
                                                       juce::dsp::IIR::Filter<float>& right,
                                                       const juce::dsp::IIR::Coefficients<float>::Ptr& coefficients)
{
    // Both filters share one reference-counted coefficient set; reset clears their past samples so
    // the new response starts from silence.
    left.coefficients = coefficients;
    right.coefficients = coefficients;
    left.reset();
    right.reset();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plug-in entry point; the wrapper that calls it owns the new processor.
    return new TambrixAudioProcessor();
}
