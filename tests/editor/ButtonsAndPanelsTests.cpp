/*
 * Drives the editor with simulated clicks to check the top-bar and panel buttons, how the info
 * panel closes and where keyboard focus goes. The fixture fills the processor's empty slots and
 * deletes the stored shortcut preferences before and after each test. It also swaps the editor's
 * URL launcher for one that records addresses, and restores it in TearDown. Each button check
 * opens whichever panel holds the button, waits for the previous flash to end, clicks, runs 20
 * ticks and then checks both the flash overlay and the button's own effect.
 */
#include "StateMenuHelpers.h"

using namespace editorTest;

namespace
{
    class ButtonsAndPanels : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            // Both steps come before EditorFixture::SetUp, so they are in place by the time the
            // base fixture runs.
            processor.fillEmptySlotsOnFirstPrepare();
            uiShortcutsPrefsOptions ("TAMBRIX").deleteFile();

            // No browser ever starts: the web-page buttons hand their address to this instead.
            savedLauncher = TambrixAudioProcessorEditor::urlLauncher();
            // Returning true reports the launch as successful to the button.
            TambrixAudioProcessorEditor::urlLauncher() = [this] (const juce::URL& url)
            {
                openedAddresses.add (url.toString (true));
                return true;
            };

            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            // The base teardown runs first; then the launcher is restored so the lambda capturing
            // this fixture is not left installed.
            TambrixAudioProcessorEditor::urlLauncher() = savedLauncher;
            uiShortcutsPrefsOptions ("TAMBRIX").deleteFile();
        }

        void openInfoPanel()
        {
            // Clicks the hit box only when the panel is closed, because a press on the hit box of
            // an open panel closes it.
            if (! editor->infoPanel.isVisible())
                driver->click (centre (editor->infoPanelHitbox));

            runTicks (250);
            ASSERT_TRUE (editor->infoPanel.isVisible());
        }

        std::function<bool (const juce::URL&)> savedLauncher;
        juce::StringArray openedAddresses;
    };
}

//==============================================================================
TEST_F (ButtonsAndPanels, EveryBarButtonDoesItsJobAndFlashesExceptThePresetDisplay)
{
    struct Job
    {
        const char* name;
        BarButton* button;
        bool inInfoPanel, inSettingsPanel;
        std::function<void()> check;
    };

    // Read before any clicks: the limiter job expects one step on from this value, wrapping after
    // 3 choices, so 2 goes to 0.
    const int startLimiter = getChoiceParameterIndex (processor.parameters, ParameterIds::limiterButton);

    // Jobs run in this order and their effects build up: B is clicked before A, and the website
    // address is expected second because the manual job records the first one.
    const Job jobs[] = {
        { "settings", &editor->settingsButton, false, false, [&] { EXPECT_TRUE (editor->settingsPanel.isVisible()); } },
        { "B", &editor->slotBButton, false, false, [&] { EXPECT_EQ (processor.getActiveSlot(), 1); } },
        { "A", &editor->slotAButton, false, false, [&] { EXPECT_EQ (processor.getActiveSlot(), 0); } },
        { "previous preset", &editor->previousPresetButton, false, false, [] {} },
        { "next preset", &editor->nextPresetButton, false, false, [] {} },
        { "manual", &editor->manualButton, true, false,
          [&] { EXPECT_EQ (openedAddresses, juce::StringArray ("https://lumvex.audio/tambrix/manual")); } },
        { "website", &editor->websiteButton, true, false,
          [&] { EXPECT_EQ (openedAddresses[1], "https://lumvex.audio/tambrix"); } },
        { "shortcuts", &editor->shortcutsButton, true, false,
          [&] { EXPECT_EQ (processor.uiShortcutsState.load(), 2); EXPECT_FALSE (editor->shortcutsButton.getToggleState()); } },
        { "limiter", &editor->limiterModeButton, false, true,
          [&] { EXPECT_EQ (getChoiceParameterIndex (processor.parameters, ParameterIds::limiterButton), (startLimiter + 1) % 3); } },
        { "phase", &editor->phaseButton, false, true,
          [&] { EXPECT_GT (parameter (processor, ParameterIds::wetPolarity).getValue(), 0.5f); } },
        { "filter placement", &editor->filterPlacementButton, false, true,
          [&] { EXPECT_NE (parameter (processor, ParameterIds::filterButton).getValue() > 0.5f,
                           parameter (processor, ParameterIds::filterButton).getDefaultValue() > 0.5f); } },
        { "channel mode", &editor->channelModeButton, false, true,
          [&] { EXPECT_EQ (editor->channelModeButton.getButtonText(), "DUAL MONO"); } },
    };

    for (const auto& job : jobs)
    {
        SCOPED_TRACE (job.name);

        if (job.inInfoPanel)
            openInfoPanel();

        if (job.inSettingsPanel)
            showSettingsPanel (*driver, *editor, true);

        // The previous flash must be over so that this click is seen to start a new one.
        waitForFlashToEnd (*editor);
        ASSERT_FALSE (editor->buttonFlashOverlay.isVisible());
        driver->click (centre (*job.button));
        runTicks (20);
        EXPECT_TRUE (flashIsOver (*editor, *job.button));
        EXPECT_EQ (editor->buttonFlashOverlay.getRepeatsLeft(), 1);
        EXPECT_NEAR (editor->buttonFlashOverlay.getPeakAlpha(), 0.4f, 1e-6f);
        job.check();

        if (job.inInfoPanel)
        {
            EXPECT_TRUE (editor->infoPanel.isVisible()) << "a click inside the info panel keeps it open";
        }
    }

    // The preset display opens the preset menu and never flashes the highlight.
    waitForFlashToEnd (*editor);
    driver->click (centre (editor->presetDisplayButton));
    runTicks (20);
    EXPECT_FALSE (editor->buttonFlashOverlay.isVisible());
}

TEST_F (ButtonsAndPanels, TheInfoPanelClosesOnAPressOutsideItOnlyAndOnlyOnce)
{
    struct Press
    {
        const char* name;
        std::function<juce::Point<float>()> at;
        bool closes;
    };

    const Press presses[] = {
        { "on the panel's own surface", [&] { return editor->getLocalPoint (&editor->infoPanel, juce::Point<float> (20.0f, 20.0f)); }, false },
        { "on a button inside the panel", [&] { return centre (editor->manualButton); }, false },
        { "on the bare canvas", [] { return juce::Point<float> (300.0f, 500.0f); }, true },
        { "on a knob", [&] { return centre (editor->outputKnob); }, true },
        { "on a top-bar button", [&] { return centre (editor->slotBButton); }, true },
        { "on the hit box that opened it", [&] { return centre (editor->infoPanelHitbox); }, true },
    };

    for (const auto& press : presses)
    {
        SCOPED_TRACE (press.name);
        // Reopened before each press, because earlier presses may have closed the panel.
        openInfoPanel();
        driver->click (press.at());
        runTicks (300); // the posted close and the 200 ms fade
        EXPECT_EQ (editor->infoPanel.isVisible(), ! press.closes) << "closed once, never reopened";
        // The outside-press listener must be registered exactly while the panel stays open.
        EXPECT_EQ (editor->mouseCloserRegistered, ! press.closes);
    }

    // While a dialog is open, presses never close the panel behind it.
    openInfoPanel();
    editor->pushDialog (std::make_unique<juce::Component>());
    // The dialog's pointer is kept only so it can be removed at the end.
    auto* dialog = editor->topDialog.getComponent();
    ASSERT_NE (dialog, nullptr);
    // (300, 500) is bare canvas, which would close the panel if no dialog were open.
    driver->click ({ 300.0f, 500.0f });
    runTicks (300);
    EXPECT_TRUE (editor->infoPanel.isVisible());
    editor->removeDialog (dialog);
}

TEST_F (ButtonsAndPanels, APressOnTheBareCanvasTakesTheKeysBackFromAControl)
{
    juce::TextEditor field;
    // The field lives on the stack, so it is removed from the editor before it goes out of scope.
    editor->addAndMakeVisible (field);
    field.setBounds (150, 460, 200, 24);
    driver->click (centre (field));
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    // (60, 500) is bare canvas, so the press should hand keyboard focus back to the editor.
    driver->click ({ 60.0f, 500.0f });
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    editor->removeChildComponent (&field);
}

TEST_F (ButtonsAndPanels, BothPanelsOpenTogetherSideBySide)
{
    showSettingsPanel (*driver, *editor, true);
    openInfoPanel();
    EXPECT_TRUE (editor->settingsPanel.isVisible());
    // Side by side here means their bounds do not overlap.
    EXPECT_FALSE (editor->infoPanel.getBounds().intersects (editor->settingsPanel.getBounds()));

    // A press inside the settings panel is outside the info panel: it closes only the info panel.
    driver->click (editor->getLocalPoint (&editor->settingsPanel, juce::Point<float> (200.0f, 330.0f)));
    runTicks (300);
    EXPECT_FALSE (editor->infoPanel.isVisible());
    EXPECT_TRUE (editor->settingsPanel.isVisible());
}
