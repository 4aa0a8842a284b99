/*
 * Exercises the processor shell apart from audio: the fixed answers it gives a host, its single
 * mono or stereo bus pair, its construction state, the raw atomic pointers into parameter state,
 * and the parameters it listens to. It also drives the message-thread path by hand. A parameter
 * change sets dirtyCheckPending and raises the poller. The poller's timerCallback clears the
 * pending flags and, when changePending was set and the poller raised, posts a change message.
 * dispatchPendingMessages then delivers that message synchronously to listeners. The remaining
 * tests cover slot preset names under concurrent writers, the cached block smoothing coefficient
 * and shared filter coefficients.
 */
#include <gtest/gtest.h>

#include "processor/TambrixAudioProcessor.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    using ChannelSet = juce::AudioChannelSet;

    // Builds a layout with exactly one input bus and one output bus, the shape the processor
    // declares.
    juce::AudioProcessor::BusesLayout makeLayout (const ChannelSet& input, const ChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    // Counts how many change messages actually reach it.
    struct CountingListener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    };

    /** Runs what the message thread would do on the next poller tick, then delivers any change
        message synchronously.
    */
    void tickAndDeliver (TambrixAudioProcessor& processor)
    {
        // timerCallback is called directly instead of waiting for the 16 ms timer. A message it
        // posts only reaches listeners through dispatchPendingMessages, so both calls are needed,
        // in this order.
        processor.poller.timerCallback();
        processor.dispatchPendingMessages();
    }
}

//==============================================================================
TEST (ProcessorShell, FixedAnswersToTheHost)
{
    // The processor offers exactly one unnamed program and no MIDI.
    TambrixAudioProcessor processor;

    EXPECT_EQ (processor.getName(), juce::String ("TAMBRIX"));
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), nullptr) << "bypassOn is an ordinary parameter, not the host bypass";

    // Switching to program 3 or renaming program 0 changes nothing, as the next two checks show.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
}

TEST (ProcessorShell, DeclaresStereoInputAndOutputBuses)
{
    TambrixAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), ChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), ChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

// A layout is accepted only when input and output are the same set and that set is mono or stereo.
// "disabled both" is refused even though its two sides match.
TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    TambrixAudioProcessor processor;

    const struct
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
    } cases[] = {
        { "mono", makeLayout (ChannelSet::mono(), ChannelSet::mono()), true },
        { "stereo", makeLayout (ChannelSet::stereo(), ChannelSet::stereo()), true },
        { "mono to stereo", makeLayout (ChannelSet::mono(), ChannelSet::stereo()), false },
        { "stereo to mono", makeLayout (ChannelSet::stereo(), ChannelSet::mono()), false },
        { "5.1", makeLayout (ChannelSet::create5point1(), ChannelSet::create5point1()), false },
        { "quadraphonic", makeLayout (ChannelSet::quadraphonic(), ChannelSet::quadraphonic()), false },
        { "disabled input", makeLayout (ChannelSet::disabled(), ChannelSet::stereo()), false },
        { "disabled both", makeLayout (ChannelSet::disabled(), ChannelSet::disabled()), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.supported) << c.name;

    // This layout has no input bus at all, unlike the disabled input above.
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (ChannelSet::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (outputOnly)) << "a layout without a main input is refused";

    // setBusesLayout reports whether the layout was taken. After mono to mono, both channel totals
    // become 1.
    EXPECT_TRUE (processor.setBusesLayout (makeLayout (ChannelSet::mono(), ChannelSet::mono())));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (processor.setBusesLayout (makeLayout (ChannelSet::mono(), ChannelSet::stereo())));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1) << "a refused layout leaves the current one alone";
}

//==============================================================================
TEST (ProcessorShell, ConstructionState)
{
    TambrixAudioProcessor processor;

    juce::String slotA, slotB;
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, juce::String ("Factory/Default"));
    EXPECT_EQ (slotB, juce::String ("Factory/Default"));

    // The shortcut state starts at 1, and the state tree starts out with filterOffSentinelsVersion
    // set to 1.
    EXPECT_EQ (processor.uiShortcutsState.load(), 1);
    EXPECT_EQ (processor.parameters.state.getType().toString(), juce::String ("TAMBRIXParamsV1"));
    EXPECT_TRUE (processor.parameters.state.hasProperty ("filterOffSentinelsVersion"));
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("filterOffSentinelsVersion"), 1);
    // No undo manager is attached, so parameter changes are not recorded for undo.
    EXPECT_EQ (processor.parameters.undoManager, nullptr);

    // Two timers run from construction, the poller and the processor itself, both at 16 ms.
    EXPECT_TRUE (processor.poller.isTimerRunning());
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_EQ (processor.poller.getTimerInterval(), 16);
    EXPECT_EQ (processor.getTimerInterval(), 16);
}

TEST (ProcessorShell, RawValuePointersReadTheirOwnParameters)
{
    // Each cached raw pointer must be the very atomic the parameter state hands out for that id,
    // so the audio code reads live values. The defaults are then read through three of the
    // pointers.
    TambrixAudioProcessor processor;

    const struct
    {
        std::atomic<float>* raw;
        const char* id;
    } cases[] = {
        { processor.rawInputGain, ParameterIds::inputGain },
        { processor.rawPedalSensitivity, ParameterIds::pedalSensitivity },
        { processor.rawPedalSnap, ParameterIds::pedalSnap },
        { processor.rawPedalOutput, ParameterIds::pedalOutput },
        { processor.rawOutputGain, ParameterIds::outputGain },
        { processor.rawBypassOn, ParameterIds::bypassOn },
        { processor.rawLimiterButton, ParameterIds::limiterButton },
        { processor.rawChannelMode, ParameterIds::channelMode },
        { processor.rawFilterButton, ParameterIds::filterButton },
        { processor.rawHpfHz, ParameterIds::hpfHz },
        { processor.rawLpfHz, ParameterIds::lpfHz },
        { processor.rawWetPolarity, ParameterIds::wetPolarity },
        { processor.rawMsDelayForPhase, ParameterIds::msDelayForPhase },
        { processor.rawGlobalMix, ParameterIds::globalMix },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.raw, processor.parameters.getRawParameterValue (c.id)) << c.id;

    EXPECT_FLOAT_EQ (processor.rawLpfHz->load(), 20001.0f);
    EXPECT_FLOAT_EQ (processor.rawGlobalMix->load(), 100.0f);
    EXPECT_FLOAT_EQ (processor.rawPedalSnap->load(), 50.0f);
}

TEST (ProcessorShell, TracksEveryParameterButBypassInAFixedOrder)
{
    // Thirteen ids are tracked: every parameter except bypassOn. Their order differs from the host
    // order, with snap after pedal output and channelMode last. trackedParameters holds the
    // matching pointers at the same positions.
    TambrixAudioProcessor processor;

    const juce::StringArray expected { "inputGain", "outputGain", "tbrxPedalSensitivity", "tbrxPedalOutput", "tbrxPedalSnap",
                                       "limiterButton", "filterButton", "hpfHz", "lpfHz", "wetPolarity",
                                       "msDelayForPhase", "globalMix", "channelMode" };

    ASSERT_EQ ((int) processor.trackedParameterIds.size(), expected.size());

    for (size_t j = 0; j < processor.trackedParameterIds.size(); ++j)
    {
        const auto& id = processor.trackedParameterIds[j];
        EXPECT_EQ (id, expected[(int) j]);
        EXPECT_EQ (processor.trackedParameters[j], processor.parameters.getParameter (id)) << id;

        // Each tracked parameter is listened to: a change owes a dirty recheck on the next tick.
        processor.dirtyCheckPending = false;
        // Both flags are cleared first, so the checks below see only what this one change caused.
        processor.poller.clearPending();

        auto* parameter = processor.parameters.getParameter (id);
        // Moves the value to the opposite end of its travel, so it really changes whatever it was
        // before.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);

        EXPECT_TRUE (processor.dirtyCheckPending.load()) << id;
        EXPECT_TRUE (processor.poller.isPending()) << id;
    }

    processor.dirtyCheckPending = false;
    processor.poller.clearPending();
    // Changing bypass must raise neither flag.
    processor.parameters.getParameter (ParameterIds::bypassOn)->setValueNotifyingHost (1.0f);
    EXPECT_FALSE (processor.dirtyCheckPending.load()) << "bypass is not part of a slot";
    EXPECT_FALSE (processor.poller.isPending());
}

//==============================================================================
TEST (ProcessorShell, PendingChangeReachesAListenerThroughThePoller)
{
    // Setting changePending alone sends nothing. Only after the poller is raised and ticks is one
    // message delivered and the flag cleared. A second raised tick finds nothing left to send.
    TambrixAudioProcessor processor;
    CountingListener listener;
    processor.addChangeListener (&listener);

    processor.changePending = true;
    processor.dispatchPendingMessages();
    EXPECT_EQ (listener.changes, 0) << "nothing is sent before the poller ticks";

    processor.poller.raise();
    tickAndDeliver (processor);
    EXPECT_EQ (listener.changes, 1);
    EXPECT_FALSE (processor.changePending.load());

    processor.poller.raise();
    tickAndDeliver (processor);
    EXPECT_EQ (listener.changes, 1) << "a consumed change is not sent twice";

    processor.removeChangeListener (&listener);
}

TEST (ProcessorShell, ReleaseResourcesDropsOwedWork)
{
    // releaseResources clears both the raised poller and changePending, so the next tick sends
    // nothing. Later changes are then served as usual.
    TambrixAudioProcessor processor;
    CountingListener listener;
    processor.addChangeListener (&listener);

    processor.changePending = true;
    processor.poller.raise();
    processor.releaseResources();

    EXPECT_FALSE (processor.poller.isPending());
    EXPECT_FALSE (processor.changePending.load());

    tickAndDeliver (processor);
    EXPECT_EQ (listener.changes, 0);

    // A new change after the release is served as usual.
    processor.changePending = true;
    processor.poller.raise();
    tickAndDeliver (processor);
    EXPECT_EQ (listener.changes, 1);

    processor.removeChangeListener (&listener);
}

TEST (ProcessorShell, ChangeWithoutListenerIsConsumed)
{
    // A tick with no listener still clears both flags. A listener added later is therefore owed
    // nothing, and the second tick leaves changePending false.
    TambrixAudioProcessor processor;

    processor.changePending = true;
    processor.dirtyCheckPending = true;
    processor.poller.raise();
    processor.poller.timerCallback();

    EXPECT_FALSE (processor.changePending.load());
    EXPECT_FALSE (processor.dirtyCheckPending.load());

    CountingListener lateListener;
    processor.addChangeListener (&lateListener);
    processor.poller.timerCallback();
    EXPECT_FALSE (processor.changePending.load());
    processor.removeChangeListener (&lateListener);
}

//==============================================================================
TEST (ProcessorShell, SlotPresetNamesAreClampedAndTrimmed)
{
    // Slot indices are clamped and names trimmed: 5 lands on slot B, and 0 and -1 both land on
    // slot A. A blank name falls back to Factory/Default.
    TambrixAudioProcessor processor;
    juce::String slotA, slotB;

    processor.setSlotPresetName (5, "  User/Drums/Snappy \t");
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, juce::String ("Factory/Default"));
    EXPECT_EQ (slotB, juce::String ("User/Drums/Snappy"));

    // Slot A is first set to User/Bass, then given "   ", which trims to empty and puts back
    // Factory/Default, as the check below shows.
    processor.setSlotPresetName (0, "User/Bass");
    processor.setSlotPresetName (-1, "   ");
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, juce::String ("Factory/Default"));
    EXPECT_EQ (slotB, juce::String ("User/Drums/Snappy"));

    // The two-name setter trims the same way, and its empty second name resets slot B.
    processor.setSlotPresetNames (" User/A ", "");
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, juce::String ("User/A"));
    EXPECT_EQ (slotB, juce::String ("Factory/Default"));
}

TEST (ProcessorShell, SlotPresetNamesSurviveConcurrentWriters)
{
    // A writer thread keeps setting both names to the same string while this thread reads them. A
    // read that caught one new name and one old name would fail the equality check.
    TambrixAudioProcessor processor;
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        for (int i = 0; ! stop; ++i)
            processor.setSlotPresetNames ("User/" + juce::String (i), "User/" + juce::String (i));
    });

    for (int i = 0; i < 5000; ++i)
    {
        juce::String slotA, slotB;
        processor.getSlotPresetNames (slotA, slotB);
        ASSERT_EQ (slotA, slotB) << "both names are written under one hold of the lock";
    }

    stop = true;
    writer.join();
}

//==============================================================================
TEST (ProcessorShell, BlockSmoothingCoefficient)
{
    // The checks follow exp(-blockSeconds / 0.1). For example, 480 samples at 48 kHz is 0.01 s,
    // giving exp(-0.1) = 0.9048374, and 4800 samples is 0.1 s, giving exp(-1) = 0.3678794.
    TambrixAudioProcessor processor;
    constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (48000.0, 480), 0.9048374f);

    const struct
    {
        double sampleRate;
        int blockSize;
    } neutralCases[] = { { 0.0, 512 }, { 48000.0, 0 }, { 1.0, 512 }, { -48000.0, 512 }, { 48000.0, -1 }, { notANumber, 512 }, { infinity, 512 } };

    for (const auto& c : neutralCases)
        EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (c.sampleRate, c.blockSize), 1.0f) << c.sampleRate << " Hz, " << c.blockSize;

    // 441 samples at 44.1 kHz is also 0.01 s, so it gives the same value as 480 samples at 48 kHz.
    EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (44100.0, 441), 0.9048374f);
    EXPECT_NEAR (processor.blockSmoothingCoefficient (48000.0, 4800), 0.3678794f, 1.0e-6f);
}

TEST (ProcessorShell, BlockSmoothingCoefficientIsCachedUntilRateOrSizeChanges)
{
    TambrixAudioProcessor processor;

    // Initial cache contents: rate 0, block size -1 and coefficient 1.
    EXPECT_DOUBLE_EQ (processor.smoothingCacheSampleRate, 0.0);
    EXPECT_EQ (processor.smoothingCacheBlockSize, -1);
    EXPECT_FLOAT_EQ (processor.smoothingCacheCoefficient, 1.0f);

    const auto first = processor.blockSmoothingCoefficient (48000.0, 480);
    EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (48000.0, 480), first);

    // A planted value shows that the same arguments skip the exponential.
    processor.smoothingCacheCoefficient = 0.25f;
    EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (48000.0, 480), 0.25f);
    // Changing either the block size or the rate recomputes the value from the formula and
    // replaces the planted 0.25.
    EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (48000.0, 481), (float) std::exp (-(481.0 / 48000.0) / (double) 0.1f));
    EXPECT_FLOAT_EQ (processor.blockSmoothingCoefficient (96000.0, 481), (float) std::exp (-(481.0 / 96000.0) / (double) 0.1f));
}

// setFilterPairCoefficients must give both filters one shared coefficients object and clear their
// history. After 64 samples of opposite drive, both filters' impulse responses must still match a
// freshly reset reference sample for sample.
TEST (ProcessorShell, FilterPairSharesCoefficientsAndStartsClean)
{
    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    Filter left, right, reference;
    auto lowPass = Coefficients::makeLowPass (48000.0, 1000.0f);
    TambrixAudioProcessor::setFilterPairCoefficients (left, right, lowPass);

    for (int i = 0; i < 64; ++i)
    {
        left.processSample (1.0f);
        right.processSample (-1.0f);
    }

    auto highShelf = Coefficients::makeHighShelf (48000.0, 4000.0f, 0.7f, 2.0f);
    TambrixAudioProcessor::setFilterPairCoefficients (left, right, highShelf);
    reference.coefficients = highShelf;
    reference.reset();

    // Pointer equality shows the object is shared, not copied.
    EXPECT_EQ (left.coefficients.get(), highShelf.get());
    EXPECT_EQ (right.coefficients.get(), highShelf.get());

    for (int i = 0; i < 16; ++i)
    {
        const auto input = i == 0 ? 1.0f : 0.0f;
        const auto expected = reference.processSample (input);
        EXPECT_FLOAT_EQ (left.processSample (input), expected) << i;
        EXPECT_FLOAT_EQ (right.processSample (input), expected) << i;
    }
}
