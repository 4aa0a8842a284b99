/*
 * Checks what reaches the editor by polling and change messages rather than by user input. This
 * covers meter levels fed from an audio thread, the modified marker on the preset name, and state
 * restored by the host from another thread, including while the host's window is hidden. It also
 * covers bus layout changes, the areas repainted on quiet and audio ticks, and the timer stopping
 * while hidden. Restored state comes from projectPlayingSlotB, a saved second processor with slot
 * B active and settings unlike the defaults.
 */
#include "EditorFixture.h"
#include "RescaleFixture.h"
#include "support/RepaintRecorder.h"

#include <thread>

using namespace editorTest;

using EditorPolling = EditorFixture;

namespace
{
    /** The editor as a host holds it: inside the interface-size wrapper, in the host's window. */
    using EditorInHostWindow = rescaleTest::RescaleFixture;

    /** A project of a second instance with other settings, slot B active on another preset. */
    juce::MemoryBlock projectPlayingSlotB()
    {
        // A separate processor, so the fixture's processor keeps its defaults until a test
        // restores this state.
        TambrixAudioProcessor saved;
        saved.fillEmptySlotsOnFirstPrepare();
        automate (saved, ParameterIds::inputGain, -9.0f);
        automate (saved, ParameterIds::limiterButton, 1.0f);
        saved.switchToSlotB();
        EXPECT_FALSE (saved.isStateA.load());
        automate (saved, ParameterIds::pedalSnap, 80.0f);
        saved.setSlotPresetName (1, "Factory/Punchy Pancakes");
        juce::MemoryBlock state;
        saved.getStateInformation (state);
        return state;
    }

    // Restores on a thread of its own, as a host may, and joins before returning so callers can
    // tick the message thread straight away.
    void restoreFromHostThread (TambrixAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
        host.join();
    }
}

// With an AudioThread at 0.9 running, both meters must rise and audioRunning must turn true. Once
// the audio stops at the end of the block, both must fall below 0.05 within the longer wait of
// 8000 and audioRunning must turn false.
TEST_F (EditorPolling, MetersFollowAudioOnAnotherThreadAndFallBackWhenItStops)
{
    {
        AudioThread audio (processor, 0.9f);
        EXPECT_TRUE (UserDriver::pumpUntil ([&] { return editor->inputMeter.getLevel() > 0.5f && editor->outputMeter.getLevel() > 0.3f; }));
        EXPECT_TRUE (editor->audioRunning);
    }

    // The processor's idle decay, then the meter's own fall.
    EXPECT_TRUE (UserDriver::pumpUntil ([&] { return editor->inputMeter.getLevel() < 0.05f && editor->outputMeter.getLevel() < 0.05f; }, 8000));
    EXPECT_FALSE (editor->audioRunning);
}

// A 50 px drag up on the sensitivity knob must add the asterisk to the name. Setting the original
// normalised value back must remove it, so the marker follows the values rather than the history
// of edits.
TEST_F (EditorPolling, ModifiedMarkerFollowsAChangeAndItsUndo)
{
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");
    auto& sensitivity = parameter (processor, ParameterIds::pedalSensitivity);
    const float original = sensitivity.getValue();

    driver->drag (centre (editor->sensitivityKnob), centre (editor->sensitivityKnob) + juce::Point<float> (0, -50));
    runTicks (60);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default * ");

    sensitivity.setValueNotifyingHost (original); // the host's undo
    runTicks (60);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");
}

// The restored project must show within 80 ticks: snap at 80, the input fader at the restored
// gain, slot B's preset with the marker, and slot B active.
TEST_F (EditorPolling, AStateRestoredByTheHostShowsAtOnce)
{
    restoreFromHostThread (processor, projectPlayingSlotB());
    runTicks (80);

    EXPECT_NEAR ((float) editor->snapKnob.getValue(), 80.0f, 0.01f);
    EXPECT_NEAR ((float) editor->inputFader.getValue(), plainValue (processor, ParameterIds::inputGain), 0.01f);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Punchy Pancakes * ");
    EXPECT_EQ (editor->activeSlot, 1);
    EXPECT_TRUE (editor->slotBButton.isActive());
    EXPECT_FALSE (editor->slotAButton.isActive());
}

// For each of three ways a host can hide the plug-in, the test resets to the fresh state, hides
// the view, restores the slot B project while nothing shows, then shows it again. The editor must
// then display the restored values.
TEST_F (EditorInHostWindow, AStateRestoredWhileTheWindowIsHiddenShowsWhenItComesBack)
{
    struct HideCase
    {
        const char* name;
        std::function<void()> hide, show;
    };

    const HideCase cases[] = {
        { "the host hides its window", [this] { host->setVisible (false); }, [this] { host->setVisible (true); } },
        { "the host takes its window off the screen and puts it back",
          [this] { host->removeFromDesktop(); }, [this] { host->addToDesktop (0); } },
        { "the host hides the plug-in's view", [this] { wrapper->setVisible (false); }, [this] { wrapper->setVisible (true); } },
    };

    open();
    juce::MemoryBlock fresh;
    processor.getStateInformation (fresh);
    const auto project = projectPlayingSlotB();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Resetting first makes each case start from defaults, whatever the previous case left
        // behind.
        restoreFromHostThread (processor, fresh);
        runTicks (80);
        ASSERT_EQ (pedal->presetDisplayButton.getButtonText(), " Default ");
        ASSERT_TRUE (pedal->slotAButton.isActive());

        c.hide();
        ASSERT_FALSE (pedal->isShowing());
        restoreFromHostThread (processor, project);
        runTicks (80); // the change message comes while nothing shows

        c.show();
        ASSERT_TRUE (pedal->isShowing());
        runTicks (80);
        EXPECT_NEAR ((float) pedal->snapKnob.getValue(), 80.0f, 0.01f);
        EXPECT_EQ (pedal->presetDisplayButton.getButtonText(), " Punchy Pancakes * ");
        EXPECT_EQ (pedal->activeSlot, 1);
        EXPECT_TRUE (pedal->slotBButton.isActive());
        EXPECT_FALSE (pedal->slotAButton.isActive());
    }
}

// Mono buses must turn the channel mode button to MONO and stop it taking clicks or toggling;
// stereo buses must bring back STEREO and toggling.
TEST_F (EditorPolling, MonoBusesGreyOutTheChannelModeButton)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));

    // The layout is polled, not announced: wait for the poll rather than for a fixed time,
    // which a loaded machine under a sanitizer can outlast.
    EXPECT_TRUE (UserDriver::pumpUntil ([&] { return editor->channelModeButton.getButtonText() == "MONO"; }));
    bool self = true, children = true;
    editor->channelModeButton.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (editor->channelModeButton.getClickingTogglesState());

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (stereo));
    EXPECT_TRUE (UserDriver::pumpUntil ([&] { return editor->channelModeButton.getButtonText() == "STEREO"; }));
    EXPECT_TRUE (editor->channelModeButton.getClickingTogglesState());
}

TEST_F (EditorPolling, AQuietTickRepaintsNothingAndAnAudioTickOnlyTheMeters)
{
    runTicks (600); // let the opening settle (nothing animates at rest)

    // setCachedComponentImage hands ownership of the recorder to the editor, which deletes it when
    // nullptr replaces it at the end.
    auto* recorder = new RepaintRecorder (editor->getLocalBounds());
    editor->setCachedComponentImage (recorder);
    // Drops whatever was recorded before the quiet ticks are measured.
    recorder->areas.clear();

    runTicks (200);
    EXPECT_TRUE (recorder->areas.isEmpty()) << "with nothing changing, no tick may repaint anything";

    {
        AudioThread audio (processor, 0.9f);
        runTicks (300);
    }

    // Only the meters' own rectangles (they move while audio runs).
    const auto meters = juce::RectangleList<int> (editor->inputMeter.getBounds()).getBounds()
                            .getUnion (editor->outputMeter.getBounds());
    EXPECT_FALSE (recorder->areas.isEmpty());

    // Every recorded area must fit inside one meter's bounds; an area spanning both would fail
    // even though it lies within their union.
    for (const auto& area : recorder->areas)
        EXPECT_TRUE (editor->inputMeter.getBounds().contains (area) || editor->outputMeter.getBounds().contains (area))
            << area.toString() << " outside the meters " << meters.toString();

    editor->setCachedComponentImage (nullptr);
}

// Hiding must stop the timer, so an automated limiter change stays unseen. Showing must restart
// the timer and run one tick at once.
TEST_F (EditorPolling, AHiddenEditorStopsItsTimerAndCatchesUpWhenShownAgain)
{
    editor->setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning());

    automate (processor, ParameterIds::limiterButton, 1.0f);
    runTicks (40);
    EXPECT_EQ (editor->limiterModeButton.getButtonText(), "OFF") << "nothing runs while hidden";

    editor->setVisible (true);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->limiterModeButton.getButtonText(), "SAFE") << "one tick at once when shown";
}
