/*
 * Drives the editor as a user would, through the fixture's driver, and checks that presses, drags,
 * double clicks and alt-clicks reach the processor's parameters as single host gestures. It also
 * checks that automation arriving from another thread shows on the controls. Each test picks its
 * controls from boundControls or by member, and opens the settings panel when the control lives
 * there. It sets a starting value and acts. It then calls runTicks so that posted messages and the
 * editor's timer run before it checks the parameter, the gesture counters in gestures and the
 * control's text.
 */
#include "EditorFixture.h"

#include <thread>

using namespace editorTest;

namespace
{
    using EditorInteraction = EditorFixture;

    // Returns a point in editor coordinates. For an IOVerticalSlider it is the thumb's current
    // position at half the fader's width; for any other component it is the centre of its local
    // bounds.
    juce::Point<float> pressPointFor (TambrixAudioProcessorEditor& editor, juce::Component& control)
    {
        // Faders take the press on their thumb, so the value moves by the drag only.
        if (auto* fader = dynamic_cast<IOVerticalSlider*> (&control))
        {
            // getPositionOfValue gives the thumb's pixel position along the slider's own axis,
            // which for a vertical fader is a y coordinate in the fader's local space, so it is
            // used as y below.
            const auto thumb = fader->getPositionOfValue (fader->getValue());
            return editor.getLocalPoint (fader, juce::Point<float> ((float) fader->getWidth() * 0.5f, (float) thumb));
        }

        // For example, the 80 x 80 sensitivity knob at (150, 112) has local centre (40, 40), which
        // becomes (190, 152) in the editor.
        return editor.getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat();
    }

}

// For every bound slider, a 60 px upward drag must raise the value by more than 0.02 of the
// normalised range. It must produce exactly one begin, one end and at least one change, and never
// two gestures open at once.
TEST_F (EditorInteraction, DraggingEachKnobAndFaderMovesItsParameterInOneGesture)
{
    for (const auto& c : boundControls)
    {
        // boundControls also holds controls that are not sliders, and only components found as
        // juce::Slider are dragged here.
        if (dynamic_cast<juce::Slider*> (c.find (*editor)) == nullptr)
            continue; // knobs and faders only

        SCOPED_TRACE (c.parameterId);

        // Controls on the settings panel are hidden until it opens, and a hidden component
        // receives no mouse events.
        showSettingsPanel (*driver, *editor, c.inSettingsPanel);

        // Start from the middle of the range so that both directions can move.
        auto& param = parameter (processor, c.parameterId);
        // setValueNotifyingHost takes the normalised 0..1 value, so 0.5 is mid-range whatever the
        // plain range is; the 60 ticks let the slider pick it up before the press.
        param.setValueNotifyingHost (0.5f);
        runTicks (60);
        // Cleared after the reset so that the counts below belong to the drag alone.
        gestures.clear();

        auto& control = *c.find (*editor);
        const auto from = pressPointFor (*editor, control);
        const float before = param.getValue();
        // Negative y moves up the screen, and dragging up must raise the value, as the check below
        // requires.
        driver->drag (from, from + juce::Point<float> (0.0f, -60.0f));
        runTicks (60);

        const int index = param.getParameterIndex();
        EXPECT_GT (param.getValue(), before + 0.02f) << "dragging up raises the value";
        EXPECT_EQ (gestures.begins[index], 1);
        EXPECT_EQ (gestures.ends[index], 1);
        EXPECT_GT (gestures.changes[index], 0);
        // maxOpen is the most gestures open at one time, so 1 means no second gesture began before
        // the first ended.
        EXPECT_EQ (gestures.maxOpen, 1);
    }
}

// Each bound slider is tried twice, first with a double click and then with an alt-click, and must
// land on the parameter's default within 1e-4 of the normalised range.
TEST_F (EditorInteraction, DoubleClickOrAltClickReturnsEveryKnobAndFaderToItsDefault)
{
    for (const bool useAlt : { false, true })
        for (const auto& c : boundControls)
        {
            if (dynamic_cast<juce::Slider*> (c.find (*editor)) == nullptr)
                continue;

            SCOPED_TRACE (juce::String (c.parameterId) + (useAlt ? " alt-click" : " double click"));

            showSettingsPanel (*driver, *editor, c.inSettingsPanel);

            auto& param = parameter (processor, c.parameterId);
            // The start value goes to the far side of the default: a default below 0.5 starts at
            // 0.8, otherwise at 0.2. A reset that does nothing therefore cannot pass by chance.
            param.setValueNotifyingHost (param.getDefaultValue() < 0.5f ? 0.8f : 0.2f);
            runTicks (60);

            auto& control = *c.find (*editor);
            const auto at = pressPointFor (*editor, control);

            if (useAlt)
                driver->click (at, juce::ModifierKeys::altModifier);
            else
                driver->doubleClick (at);

            runTicks (60);
            EXPECT_NEAR (param.getValue(), param.getDefaultValue(), 1.0e-4f);
        }
}

// Moves fourteen parameters in plain units from a separate thread, as host automation would. It
// then checks that draining messages and one timer tick bring every slider value, button state and
// button text into line.
TEST_F (EditorInteraction, HostAutomationFromAnotherThreadShowsWithinOneTick)
{
    showSettingsPanel (*driver, *editor, true);

    struct Move
    {
        const char* id;
        float plain;
    };

    const Move moves[] = { { ParameterIds::pedalSensitivity, 7.5f }, { ParameterIds::pedalOutput, -6.0f },
                           { ParameterIds::pedalSnap, 20.0f },       { ParameterIds::inputGain, 6.0f },
                           { ParameterIds::outputGain, -12.0f },     { ParameterIds::hpfHz, 120.0f },
                           { ParameterIds::lpfHz, 8000.0f },         { ParameterIds::globalMix, 40.0f },
                           { ParameterIds::bypassOn, 1.0f },         { ParameterIds::wetPolarity, 1.0f },
                           { ParameterIds::filterButton, 1.0f },     { ParameterIds::channelMode, 1.0f },
                           { ParameterIds::limiterButton, 2.0f },    { ParameterIds::msDelayForPhase, 2.5f } };

    std::thread host ([&]
    {
        for (const auto& m : moves)
            automate (processor, m.id, m.plain);
    });
    // The join makes all fourteen writes finish before the message thread looks at anything.
    host.join();

    // The attachments hear of a change made on another thread through a posted message; the
    // poll then needs exactly one tick of the editor's timer.
    UserDriver::drainMessages();
    editor->timerCallback();

    // Knobs are compared with the processor's own plain value; the faders are compared with the
    // requested 6 and -12 directly. The tolerance widens with the size of the range, from 1e-3 on
    // the pedal knobs to 1e-1 on the low-pass frequency.
    const auto sliderValue = [] (juce::Slider& s) { return (float) s.getValue(); };
    EXPECT_NEAR (sliderValue (editor->sensitivityKnob), plainValue (processor, ParameterIds::pedalSensitivity), 1e-3f);
    EXPECT_NEAR (sliderValue (editor->outputKnob), plainValue (processor, ParameterIds::pedalOutput), 1e-3f);
    EXPECT_NEAR (sliderValue (editor->snapKnob), plainValue (processor, ParameterIds::pedalSnap), 1e-3f);
    EXPECT_NEAR (sliderValue (editor->inputFader), 6.0f, 1e-2f);
    EXPECT_NEAR (sliderValue (editor->outputFader), -12.0f, 1e-2f);
    EXPECT_NEAR (sliderValue (editor->hpfKnob), plainValue (processor, ParameterIds::hpfHz), 1e-2f);
    EXPECT_NEAR (sliderValue (editor->lpfKnob), plainValue (processor, ParameterIds::lpfHz), 1e-1f);
    EXPECT_NEAR (sliderValue (editor->mixKnob), plainValue (processor, ParameterIds::globalMix), 1e-2f);
    EXPECT_TRUE (editor->bypassToggle.getToggleState());
    EXPECT_TRUE (editor->phaseButton.getToggleState());
    EXPECT_EQ (editor->phaseButton.getButtonText(), "PH 180");
    EXPECT_TRUE (editor->filterPlacementButton.getToggleState());
    EXPECT_EQ (editor->filterPlacementButton.getButtonText(), "FILTERS: POST");
    EXPECT_TRUE (editor->channelModeButton.getToggleState());
    EXPECT_EQ (editor->channelModeButton.getButtonText(), "DUAL MONO");
    EXPECT_EQ (editor->limiterModeButton.getButtonText(), "AGGRO");
    // The limiter was automated to 2, and the button shows that both as its text and as its
    // modeIndex property.
    EXPECT_EQ ((int) editor->limiterModeButton.getProperties()["modeIndex"], 2);

    // The delay control polls its value at most every 33 ms by design (it is read through a
    // callback, not an attachment), so it gets the ticks of that interval.
    runTicks (40);
    editor->timerCallback();
    EXPECT_EQ (editor->delayControl.getDisplayedText(), "2.50ms");
}

// A click on the footswitch must turn bypass on with one gesture, hide the LED and show the dim
// overlay. A second click must turn bypass off, let the overlay fade out and hide, and bring the
// LED back.
TEST_F (EditorInteraction, BypassFootswitchTogglesBypassAndTheDimmerFollows)
{
    auto& bypass = parameter (processor, ParameterIds::bypassOn);
    // Precondition: the fixture's processor starts unbypassed with the LED shown; otherwise the
    // clicks below would test the reverse.
    ASSERT_LT (bypass.getValue(), 0.5f);
    ASSERT_TRUE (editor->ledImage.isVisible());

    driver->click (centre (editor->bypassToggle));
    runTicks (60);
    EXPECT_GT (bypass.getValue(), 0.5f);
    EXPECT_EQ (gestures.begins[bypass.getParameterIndex()], 1);
    EXPECT_EQ (gestures.ends[bypass.getParameterIndex()], 1);
    EXPECT_FALSE (editor->ledImage.isVisible());
    EXPECT_TRUE (editor->bypassDimOverlay.isVisible());

    // The 250 ms fade ends at the dim level and holds there.
    EXPECT_TRUE (UserDriver::pumpUntil ([&] { return std::abs (editor->bypassDimOverlay.getAlpha() - 0.72f) < 0.01f; }))
        << editor->bypassDimOverlay.getAlpha();

    driver->click (centre (editor->bypassToggle));
    // Checked with no ticks in between, so the click writes the parameter at once and only the
    // fade needs the pump.
    EXPECT_LT (bypass.getValue(), 0.5f);
    EXPECT_TRUE (UserDriver::pumpUntil ([&] { return ! editor->bypassDimOverlay.isVisible(); })) << "the dim fades out and hides";
    EXPECT_TRUE (editor->ledImage.isVisible());
}

// Three clicks step the limiter from OFF through SAFE and AGGRO back to OFF, one begin and one end
// gesture per click, so after the cycle the plain value is 0 again.
TEST_F (EditorInteraction, LimiterButtonStepsOffSafeAggroOffOneGestureEach)
{
    showSettingsPanel (*driver, *editor, true);
    // Computed once, because the button keeps its place on the settings panel between clicks.
    const auto at = editor->getLocalPoint (&editor->limiterModeButton, editor->limiterModeButton.getLocalBounds().getCentre()).toFloat();
    const int index = parameter (processor, ParameterIds::limiterButton).getParameterIndex();

    for (const auto* expected : { "SAFE", "AGGRO", "OFF" })
    {
        driver->click (at);
        runTicks (60);
        EXPECT_EQ (editor->limiterModeButton.getButtonText(), expected);
    }

    EXPECT_EQ (gestures.begins[index], 3);
    EXPECT_EQ (gestures.ends[index], 3);
    EXPECT_NEAR (plainValue (processor, ParameterIds::limiterButton), 0.0f, 1e-6f);
}

// While the press is held, the parameter is automated to 5 ms. The display must keep the dragged
// 1.00 ms, and after the release the parameter must be near 1 ms with one gesture.
TEST_F (EditorInteraction, DelayControlDragWritesTheParameterAndIgnoresAutomationMeanwhile)
{
    showSettingsPanel (*driver, *editor, true);
    const auto at = editor->getLocalPoint (&editor->delayControl, editor->delayControl.getLocalBounds().getCentre()).toFloat();
    const int index = parameter (processor, ParameterIds::msDelayForPhase).getParameterIndex();

    driver->press (at);
    // At 750 px per 6 ms, 125 px is 125 / 750 x 6 = 1 ms, the 1.00ms expected below.
    driver->dragTo (at + juce::Point<float> (0.0f, -125.0f)); // 750 px is the whole 6 ms
    automate (processor, ParameterIds::msDelayForPhase, 5.0f);
    runTicks (60);
    EXPECT_EQ (editor->delayControl.getDisplayedText(), "1.00ms") << "a drag is not overridden by automation";
    driver->release (at + juce::Point<float> (0.0f, -125.0f));
    runTicks (60);

    // One pixel is 6 / 750 = 0.008 ms, so 0.011 allows about one pixel of rounding.
    EXPECT_NEAR (plainValue (processor, ParameterIds::msDelayForPhase), 1.0f, 0.011f);
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);

    // Out-of-range values from the control's own setter are clamped to 0..6 ms.
    editor->delayControl.setValue (7.5f);
    // Checked at once: the control's setter writes the parameter without any ticks.
    EXPECT_NEAR (plainValue (processor, ParameterIds::msDelayForPhase), 6.0f, 1e-4f);
    editor->delayControl.setValue (-1.0f);
    EXPECT_NEAR (plainValue (processor, ParameterIds::msDelayForPhase), 0.0f, 1e-4f);
}

TEST_F (EditorInteraction, ModeButtonsWriteTheirParameters)
{
    showSettingsPanel (*driver, *editor, true);

    struct Toggle
    {
        BarButton* button;
        const char* id;
        const char* onText;
    };

    for (const auto& t : { Toggle { &editor->phaseButton, ParameterIds::wetPolarity, "PH 180" },
                           Toggle { &editor->filterPlacementButton, ParameterIds::filterButton, "FILTERS: POST" },
                           Toggle { &editor->channelModeButton, ParameterIds::channelMode, "DUAL MONO" } })
    {
        SCOPED_TRACE (t.id);
        const auto at = editor->getLocalPoint (t.button, t.button->getLocalBounds().getCentre()).toFloat();
        driver->click (at);
        runTicks (60);
        EXPECT_GT (parameter (processor, t.id).getValue(), 0.5f);
        EXPECT_EQ (t.button->getButtonText(), t.onText);
    }
}

// Opens the settings panel from its button and the info panel from its hitbox. A click inside the
// info panel must keep it open, and one outside must close it and drop the desktop-wide listener.
// A second click on the settings button must close that panel.
TEST_F (EditorInteraction, PanelsOpenAndCloseFromTheirButtons)
{
    driver->click (centre (editor->settingsButton));
    runTicks (250);
    EXPECT_TRUE (editor->settingsPanel.isVisible());
    EXPECT_EQ (editor->settingsButton.getButtonText(), "-");

    driver->click (centre (editor->infoPanelHitbox));
    runTicks (250);
    EXPECT_TRUE (editor->infoPanel.isVisible());

    // A press inside the info panel leaves it open; one outside closes it.
    driver->click (editor->getLocalPoint (&editor->infoPanel, juce::Point<float> (20.0f, 20.0f)));
    runTicks (30);
    EXPECT_TRUE (editor->infoPanel.isVisible());
    // The info panel spans x 8 to 248 and y 72 to 360, so (300, 500) is outside it.
    driver->click ({ 300.0f, 500.0f });
    runTicks (250);
    EXPECT_FALSE (editor->infoPanel.isVisible());
    // mouseCloserRegistered tracks the desktop-wide listener the open info panel adds, and it must
    // be false once the panel has closed.
    EXPECT_FALSE (editor->mouseCloserRegistered);

    driver->click (centre (editor->settingsButton));
    runTicks (250);
    EXPECT_FALSE (editor->settingsPanel.isVisible());
    EXPECT_EQ (editor->settingsButton.getButtonText(), "+");
}
