/*
 * Runs three threads on one processor at once and then checks that it settled. An audio thread
 * renders a sine through processBlock and counts non-finite samples, and an automation thread sets
 * every parameter to random values. The test's own thread rotates through saving, restoring, slot
 * switching, preset loading and slot copying, each followed by a direct update call. After the
 * workers stop, the in-progress flags must be clear, the modified flag must match a recomputation,
 * and the saved state must restore.
 */
#include <gtest/gtest.h>

#include "processor/SlotDocument.h"
#include "processor/TambrixAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

// What a busy host does at once: the audio thread processes blocks, an automation thread moves
// every parameter, and the message thread saves and restores the project, switches slots and
// loads presets. Run under ThreadSanitizer by scripts/checks/30-threads.sh (longer there); the
// normal build runs it briefly.

namespace
{
    // Defaults to half a second. TAMBRIX_THREAD_TEST_SECONDS is clamped to 0.1..60, so text that
    // atof reads as 0 gives 0.1, and 120 gives 60.
    double runSeconds()
    {
        if (const auto* text = std::getenv ("TAMBRIX_THREAD_TEST_SECONDS"))
            return juce::jlimit (0.1, 60.0, std::atof (text));

        return 0.5;
    }

    /** The active slot's modified flag as a fresh recomputation gives it. */
    bool recomputedDirty (TambrixAudioProcessor& processor)
    {
        const auto slot = (size_t) processor.getActiveSlot();

        // A slot without a baseline counts as unmodified.
        if (! processor.slotHasBaseline[slot].load())
            return false;

        // Modified as soon as any tracked parameter's current value, clamped to 0..1, differs from
        // the slot's baseline by the display comparison. Null entries are skipped.
        for (size_t j = 0; j < processor.trackedParameters.size(); ++j)
            if (auto* parameter = processor.trackedParameters[j])
                if (! valuesEqualForDisplay (processor.parameters, processor.trackedParameterIds[j],
                                             juce::jlimit (0.0f, 1.0f, parameter->getValue()),
                                             processor.slotBaselines[slot][j].load()))
                    return true;

        return false;
    }
}

TEST (ConcurrentState, AudioAutomationAndStateWorkRunTogether)
{
    constexpr int blockSize = 256;
    TambrixAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    // A second project to restore, with different values in both slots.
    juce::MemoryBlock otherProject;
    {
        TambrixAudioProcessor other;
        other.prepareToPlay (48000.0, blockSize);
        // Slot A gets inputGain 0.8 and slot B gets globalMix 0.3, so restoring this project
        // changes values in both slots.
        other.parameters.getParameter ("inputGain")->setValueNotifyingHost (0.8f);
        other.switchToSlotB();
        other.parameters.getParameter ("globalMix")->setValueNotifyingHost (0.3f);
        other.getStateInformation (otherProject);
    }

    const auto presetFile = processor.presetManager->userFolder.getChildFile ("Threads.qorx");
    // Saved before any thread starts, so the rotation's preset loads read a finished file.
    ASSERT_EQ (processor.presetManager->savePresetFile (presetFile).code, 0);

    std::atomic<bool> running { true };
    std::atomic<int> nonFiniteSamples { 0 };
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<int> automationMoves { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (running.load())
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Amplitude 0.5 at 0.05 rad per sample, with the right channel inverted, so the
                // input itself is always finite.
                const auto sample = (float) (0.5 * std::sin (phase));
                phase += 0.05;
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, -sample);
            }

            // The buffer is refilled every block because processBlock writes its output in place.
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        nonFiniteSamples.fetch_add (1);

            blocksProcessed.fetch_add (1);
        }
    });

    std::thread automation ([&]
    {
        // The fixed seed repeats the value sequence each run, though its interleaving with the
        // other threads does not repeat.
        juce::Random random (1234);
        const auto parameters = processor.getParameters();

        while (running.load())
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

            automationMoves.fetch_add (1);
            std::this_thread::yield();
        }
    });

    // This thread plays the message thread.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + runSeconds() * 1000.0;
    int round = 0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        // Six operations in rotation, each preceded by a save, so every kind runs against states
        // left by the others.
        switch (round++ % 6)
        {
            case 0: processor.setStateInformation (saved.getData(), (int) saved.getSize()); break;
            case 1: processor.switchToSlotB(); break;
            case 2: processor.presetManager->loadPresetFile (presetFile); break;
            case 3: processor.setStateInformation (otherProject.getData(), (int) otherProject.getSize()); break;
            case 4: processor.switchToSlotA(); break;
            // Copies the active slot onto the other one; the slots are numbered 0 and 1.
            case 5: processor.copySlot (processor.getActiveSlot(), 1 - processor.getActiveSlot()); break;
            default: break;
        }

        // The poller's tick.
        processor.poller.clearPending();
        // Called straight from this thread because no message loop runs in this test.
        processor.handleAsyncUpdate();
    }

    // The workers are stopped and joined before any check, so the checks see a processor nothing
    // else touches.
    running = false;
    audio.join();
    automation.join();

    // The last recheck the poller owes, then the flag must match a fresh recomputation.
    processor.handleAsyncUpdate();

    EXPECT_EQ (nonFiniteSamples.load(), 0);
    EXPECT_GT (blocksProcessed.load(), 0);
    EXPECT_GT (automationMoves.load(), 0);
    // More than six rounds means each of the six operations ran at least once.
    EXPECT_GT (round, 6);
    EXPECT_FALSE (processor.stateChangeInProgress.load());
    EXPECT_FALSE (processor.presetLoadInProgress.load());
    EXPECT_FALSE (processor.dirtyCheckPending.load());
    EXPECT_EQ (processor.slotDirty[(size_t) processor.getActiveSlot()].load(), recomputedDirty (processor));

    // And the project still saves and restores cleanly.
    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    TambrixAudioProcessor restored;
    restored.setStateInformation (finalState.getData(), (int) finalState.getSize());
    // The round trip is judged by which slot is active.
    EXPECT_EQ (restored.isStateA.load(), processor.isStateA.load());

    std::cout << "blocks " << blocksProcessed.load() << ", automation sweeps " << automationMoves.load()
              << ", state operations " << round << std::endl;
}
