#include "RescaleFixture.h"

#include "support/UiSnapshot.h"

using namespace rescaleTest;

namespace
{
    /** Records which component a press reached and where, in that component's own coordinates. */
    struct PressRecorder : public juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent& e) override
        {
            ++presses;
            reached = e.eventComponent;
            position = e.position;
        }

        int presses = 0;
        juce::Component* reached = nullptr;
        juce::Point<float> position;
    };

    class RescaleMapping : public RescaleFixture,
                           public testing::WithParamInterface<int>
    {
    protected:
        void openAt (int percent)
        {
            // Slot B holds a state only after the first prepare; the test clicks it.
            processor.setPlayConfigDetails (2, 2, 48000.0, 256);
            processor.prepareToPlay (48000.0, 256);

            // Clearing the settings removed the presets folder beside them; the arrows clicked
            // below load presets, and a missing one would put its error message over the editor.
            ASSERT_NE (processor.presetManager, nullptr);
            ASSERT_EQ (PresetManager::syncShippedPresets (processor.presetManager->presetsRoot, getShippedPresetList()).writeFailures, 0);
            writeSettingsText (storedSettingsXml (percent));
            open();
            ASSERT_TRUE (waitForSettledSize());
            ASSERT_EQ (surface().currentPercent, percent) << "the display is too small for this size";
        }

        /** Clicks where the window shows the control's centre; the control must get the press at its centre. */
        void expectClickHits (juce::Component& control, const char* name)
        {
            SCOPED_TRACE (name);
            PressRecorder recorder;
            control.addMouseListener (&recorder, false);
            driver->click (centreOnScreen (control));
            control.removeMouseListener (&recorder);

            ASSERT_EQ (recorder.presses, 1) << "the click at the scaled position missed the control";
            EXPECT_EQ (recorder.reached, &control);
            const auto centre = control.getLocalBounds().toFloat().getCentre();
            // One window pixel is 1 / scale canvas units.
            EXPECT_NEAR (recorder.position.x, centre.x, 1.0f / scale() + 0.01f);
            EXPECT_NEAR (recorder.position.y, centre.y, 1.0f / scale() + 0.01f);
            UserDriver::pump (30);
        }
    };
}

TEST_P (RescaleMapping, AClickAtTheScaledPositionOfEachControlHitsIt)
{
    openAt (GetParam());
    auto& e = *pedal;

    struct Control
    {
        juce::Component& component;
        const char* name;
    };

    const Control pedalControls[] = {
        { e.sensitivityKnob, "sensitivity knob" }, { e.outputKnob, "output knob" }, { e.snapKnob, "snap knob" },
        { e.inputFader, "input fader" }, { e.outputFader, "output fader" },
        { e.previousPresetButton, "previous preset" }, { e.nextPresetButton, "next preset" },
        { e.slotBButton, "slot B" }, { e.slotAButton, "slot A" },
        { e.bypassToggle, "bypass footswitch" },
    };

    for (const auto& c : pedalControls)
        expectClickHits (c.component, c.name);

    // The settings panel's controls, once the panel is open.
    expectClickHits (e.settingsButton, "settings button");
    UserDriver::pump (300);
    ASSERT_TRUE (e.settingsPanel.isVisible());

    const Control panelControls[] = {
        { e.hpfKnob, "high-pass knob" }, { e.mixKnob, "mix knob" }, { e.lpfKnob, "low-pass knob" },
        { e.channelModeButton, "channel mode" }, { e.limiterModeButton, "limiter mode" }, { e.phaseButton, "phase" },
        { e.filterPlacementButton, "filter placement" }, { e.delayControl, "delay" },
    };

    for (const auto& c : panelControls)
        expectClickHits (c.component, c.name);

    // And the wrapper's own button, drawn in the same scaled canvas.
    expectClickHits (surface().resizeButton, "interface size button");
    UserDriver::pump (300);
    EXPECT_NE (surface().menuBoxRef.getComponent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Sizes, RescaleMapping, testing::Values (75, 150, 200),
                          [] (const testing::TestParamInfo<int>& size) { return "percent" + std::to_string (size.param); });

//==============================================================================
using RescaleSnapshots = RescaleFixture;

TEST_F (RescaleSnapshots, WholeEditorAtEverySize)
{
    for (const int percent : { 75, 100, 150, 200 })
    {
        SCOPED_TRACE (percent);
        writeSettingsText (storedSettingsXml (percent));
        open();
        ASSERT_TRUE (waitForSettledSize());
        ASSERT_EQ (surface().currentPercent, percent);
        UserDriver::pump (100);

        const auto image = uiSnapshot::renderComponent (*host);
        EXPECT_EQ (image.getWidth(), 512 * percent / 100);
        EXPECT_EQ (image.getHeight(), 528 * percent / 100);
        const auto name = "wrapper-" + juce::String (percent).paddedLeft ('0', 3);
        uiSnapshot::saveSnapshot (name, image);

        // The corner button draws its light arrows on the dark canvas.
        const auto buttonArea = (surface().resizeButton.getBounds().toFloat() * (float) percent / 100.0f).getSmallestIntegerContainer();
        int bright = 0;

        for (int y = buttonArea.getY(); y < buttonArea.getBottom(); ++y)
            for (int x = buttonArea.getX(); x < buttonArea.getRight(); ++x)
                bright += image.getPixelAt (x, y).getPerceivedBrightness() > 0.6f ? 1 : 0;

        EXPECT_GT (bright, 4) << "the resize button is not visible";

        openMenu();
        UserDriver::pump (100);
        uiSnapshot::saveSnapshot (name + "-menu", uiSnapshot::renderComponent (*host));
        close();
        clearSettings();
    }
}
