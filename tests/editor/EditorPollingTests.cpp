#include "EditorFixture.h"
#include "support/RepaintRecorder.h"

#include <thread>

using namespace editorTest;

using EditorPolling = EditorFixture;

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

TEST_F (EditorPolling, AStateRestoredByTheHostShowsAtOnce)
{
    // A second instance with other settings and slot B active stands for the saved project.
    TambrixAudioProcessor saved;
    saved.fillEmptySlotsOnFirstPrepare();
    automate (saved, ParameterIds::inputGain, -9.0f);
    automate (saved, ParameterIds::limiterButton, 1.0f);
    saved.switchToSlotB();
    ASSERT_FALSE (saved.isStateA.load());
    automate (saved, ParameterIds::pedalSnap, 80.0f);
    saved.setSlotPresetName (1, "Factory/Punchy Pancakes");
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();
    runTicks (80);

    EXPECT_NEAR ((float) editor->snapKnob.getValue(), 80.0f, 0.01f);
    EXPECT_NEAR ((float) editor->inputFader.getValue(), plainValue (processor, ParameterIds::inputGain), 0.01f);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Punchy Pancakes * ");
    EXPECT_EQ (editor->activeSlot, 1);
    EXPECT_TRUE (editor->slotBButton.isActive());
    EXPECT_FALSE (editor->slotAButton.isActive());
}

TEST_F (EditorPolling, MonoBusesGreyOutTheChannelModeButton)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    runTicks (40);

    EXPECT_EQ (editor->channelModeButton.getButtonText(), "MONO");
    bool self = true, children = true;
    editor->channelModeButton.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (editor->channelModeButton.getClickingTogglesState());

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (stereo));
    runTicks (40);
    EXPECT_EQ (editor->channelModeButton.getButtonText(), "STEREO");
    EXPECT_TRUE (editor->channelModeButton.getClickingTogglesState());
}

TEST_F (EditorPolling, AQuietTickRepaintsNothingAndAnAudioTickOnlyTheMeters)
{
    runTicks (600); // let the opening settle (nothing animates at rest)

    auto* recorder = new RepaintRecorder (editor->getLocalBounds());
    editor->setCachedComponentImage (recorder);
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

    for (const auto& area : recorder->areas)
        EXPECT_TRUE (editor->inputMeter.getBounds().contains (area) || editor->outputMeter.getBounds().contains (area))
            << area.toString() << " outside the meters " << meters.toString();

    editor->setCachedComponentImage (nullptr);
}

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
