/*
 * Pins the editor's fixed 512 x 528 layout. A table gives every named control its expected
 * rectangle and parent, checked before and after a resize. Other tests check the state the editor
 * opens in, the z-order among siblings before and after both panels open, and that painting leaves
 * no transparent pixel. The EditorLifetime tests build editors on their own processors to check
 * opening on slot B. They also check teardown on another thread, teardown with work pending and
 * teardown after the message manager is gone.
 */
#include "EditorFixture.h"

#include <thread>

using namespace editorTest;

namespace
{
    // One row of the layout table: a label for failure messages, a function finding the control on
    // a given editor, its expected bounds, and a function returning the parent it must sit on.
    struct Placement
    {
        const char* what;
        // A plain function pointer, so each row can hold the captureless lambda that CONTROL
        // expands to.
        juce::Component* (*find) (TambrixAudioProcessorEditor&);
        // In the parent's coordinates, so a control on a panel is measured from that panel's
        // top-left corner.
        juce::Rectangle<int> bounds;
        const juce::Component* (*parent) (TambrixAudioProcessorEditor&);
    };

    // Parent selectors for the last field of each row: the editor itself or one of its two panels.
    const juce::Component* onEditor (TambrixAudioProcessorEditor& e) { return &e; }
    const juce::Component* onInfoPanel (TambrixAudioProcessorEditor& e) { return &e.infoPanel; }
    const juce::Component* onSettingsPanel (TambrixAudioProcessorEditor& e) { return &e.settingsPanel; }

// Expands to a captureless lambda returning the address of the named editor member, which converts
// to the find pointer of a Placement.
#define CONTROL(member) [] (TambrixAudioProcessorEditor& e) -> juce::Component* { return &e.member; }

    // Panel rows add the panel's position: hpfKnob at (16, 200) on the settings panel at (256, 72)
    // sits at editor point (272, 272).
    const Placement placements[] = {
        { "previousPresetButton", CONTROL (previousPresetButton), { 134, 15, 34, 34 }, onEditor },
        { "presetDisplayButton", CONTROL (presetDisplayButton), { 168, 15, 176, 34 }, onEditor },
        { "nextPresetButton", CONTROL (nextPresetButton), { 344, 15, 34, 34 }, onEditor },
        { "slotAButton", CONTROL (slotAButton), { 386, 15, 34, 34 }, onEditor },
        { "slotBButton", CONTROL (slotBButton), { 420, 15, 34, 34 }, onEditor },
        { "settingsButton", CONTROL (settingsButton), { 462, 15, 34, 34 }, onEditor },
        { "sensitivityKnob", CONTROL (sensitivityKnob), { 150, 112, 80, 80 }, onEditor },
        { "outputKnob", CONTROL (outputKnob), { 277, 112, 80, 80 }, onEditor },
        { "snapKnob", CONTROL (snapKnob), { 215, 192, 80, 80 }, onEditor },
        { "bypassToggle", CONTROL (bypassToggle), { 232, 360, 48, 48 }, onEditor },
        { "ledImage", CONTROL (ledImage), { 224, 288, 64, 64 }, onEditor },
        { "inputMeter", CONTROL (inputMeter), { 64, 176, 8, 176 }, onEditor },
        { "outputMeter", CONTROL (outputMeter), { 440, 176, 8, 176 }, onEditor },
        { "inputFader", CONTROL (inputFader), { 28, 146, 80, 298 }, onEditor },
        { "outputFader", CONTROL (outputFader), { 404, 146, 80, 298 }, onEditor },
        { "infoPanelHitbox", CONTROL (infoPanelHitbox), { 16, 0, 128, 64 }, onEditor },
        { "infoPanel", CONTROL (infoPanel), { 8, 72, 240, 288 }, onEditor },
        { "manualButton", CONTROL (manualButton), { 56, 152, 128, 32 }, onInfoPanel },
        { "websiteButton", CONTROL (websiteButton), { 56, 192, 128, 32 }, onInfoPanel },
        { "shortcutsButton", CONTROL (shortcutsButton), { 56, 232, 128, 32 }, onInfoPanel },
        { "settingsPanel", CONTROL (settingsPanel), { 256, 72, 240, 344 }, onEditor },
        { "channelModeButton", CONTROL (channelModeButton), { 56, 24, 128, 32 }, onSettingsPanel },
        { "limiterModeButton", CONTROL (limiterModeButton), { 56, 64, 128, 32 }, onSettingsPanel },
        { "phaseButton", CONTROL (phaseButton), { 56, 104, 60, 32 }, onSettingsPanel },
        { "delayControl", CONTROL (delayControl), { 124, 104, 60, 32 }, onSettingsPanel },
        { "filterPlacementButton", CONTROL (filterPlacementButton), { 56, 144, 128, 32 }, onSettingsPanel },
        { "hpfKnob", CONTROL (hpfKnob), { 16, 200, 64, 64 }, onSettingsPanel },
        { "mixKnob", CONTROL (mixKnob), { 88, 200, 64, 64 }, onSettingsPanel },
        { "lpfKnob", CONTROL (lpfKnob), { 160, 200, 64, 64 }, onSettingsPanel },
        { "hpfKnobText", CONTROL (hpfKnobText), { 16, 272, 64, 16 }, onSettingsPanel },
        { "mixKnobText", CONTROL (mixKnobText), { 88, 272, 64, 16 }, onSettingsPanel },
        { "lpfKnobText", CONTROL (lpfKnobText), { 160, 272, 64, 16 }, onSettingsPanel },
        { "versionLabel", CONTROL (versionLabel), { 16, 304, 208, 16 }, onSettingsPanel },
        { "bypassDimOverlay", CONTROL (bypassDimOverlay), { 0, 64, 512, 464 }, onEditor },
    };

#undef CONTROL

    // Returns c's index among its parent's children, where a higher index is drawn in front;
    // getIndexOfChildComponent gives -1 when c is not among them.
    int indexAmongSiblings (const juce::Component& c)
    {
        return testSupport::require (c.getParentComponent(), "the control is not on the editor").getIndexOfChildComponent (&c);
    }

    using EditorLayout = EditorFixture;
}

// Every row's bounds and parent must match, and the bounds must still match after the editor is
// sized to 700 x 300 and back.
TEST_F (EditorLayout, EveryControlSitsOnItsRectangleOfTheFixedCanvas)
{
    EXPECT_EQ (editor->getWidth(), 512);
    EXPECT_EQ (editor->getHeight(), 528);

    for (const auto& placement : placements)
    {
        auto* control = placement.find (*editor);
        // getBounds is relative to the parent, which is how each row's rectangle is written.
        EXPECT_EQ (control->getBounds(), placement.bounds) << placement.what;
        EXPECT_EQ (control->getParentComponent(), placement.parent (*editor)) << placement.what;
    }

    // A host resize request changes nothing: the wrapper scales, the editor always lays out at 512 x 528.
    editor->setSize (700, 300);
    // Going through a different size and back makes the layout run twice, and the rows must come
    // out unchanged.
    editor->setSize (512, 528);

    for (const auto& placement : placements)
        EXPECT_EQ (placement.find (*editor)->getBounds(), placement.bounds) << placement.what << " after a resize";
}

// The freshly built fixture editor must have both panels and the three overlays hidden, slot A
// active and its timer running. Each mode button must show its off text, and the preset display
// must show the name padded with one space on each side.
TEST_F (EditorLayout, OpensWithPanelsClosedAndOverlaysHidden)
{
    EXPECT_FALSE (editor->infoPanel.isVisible());
    EXPECT_FALSE (editor->settingsPanel.isVisible());
    EXPECT_FALSE (editor->bypassDimOverlay.isVisible());
    EXPECT_FALSE (editor->presetFlashOverlay.isVisible());
    EXPECT_FALSE (editor->buttonFlashOverlay.isVisible());
    EXPECT_EQ (editor->settingsButton.getButtonText(), "+");
    EXPECT_TRUE (editor->slotAButton.isActive());
    EXPECT_FALSE (editor->slotBButton.isActive());
    EXPECT_EQ (editor->activeSlot, 0);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");
    EXPECT_EQ (editor->limiterModeButton.getButtonText(), "OFF");
    EXPECT_EQ (editor->channelModeButton.getButtonText(), "STEREO");
    EXPECT_EQ (editor->phaseButton.getButtonText(), "PH 0");
    EXPECT_EQ (editor->filterPlacementButton.getButtonText(), "FILTERS: PRE");
    EXPECT_EQ (editor->versionLabel.getText(), "TAMBRIX v1.5.4");
    EXPECT_EQ (editor->shortcutsButton.getProperties()["role"].toString(), "shortcut");
    EXPECT_EQ (editor->infoPanelHitbox.getName(), "LumvexPanelToggleHitbox");
}

// The first pass checks the stacking at opening. The clicks at its end open both panels, and the
// second pass checks the same order after they have restacked.
TEST_F (EditorLayout, StackingKeepsMetersBehindFadersAndTheTopBarAboveThePanels)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        // The meter's index plus one equals its fader's, so the meter sits directly behind the
        // fader with nothing between them.
        EXPECT_EQ (indexAmongSiblings (editor->inputMeter) + 1, indexAmongSiblings (editor->inputFader));
        EXPECT_EQ (indexAmongSiblings (editor->outputMeter) + 1, indexAmongSiblings (editor->outputFader));
        // Strict less-than means further back: the pedal knobs sit behind the dim overlay, which
        // sits behind the info panel, behind the settings panel, behind the top-bar buttons, with
        // the two flash overlays in front of those.
        EXPECT_LT (indexAmongSiblings (editor->sensitivityKnob), indexAmongSiblings (editor->bypassDimOverlay));
        EXPECT_LT (indexAmongSiblings (editor->bypassDimOverlay), indexAmongSiblings (editor->infoPanel));
        EXPECT_LT (indexAmongSiblings (editor->infoPanel), indexAmongSiblings (editor->settingsPanel));
        EXPECT_LT (indexAmongSiblings (editor->settingsPanel), indexAmongSiblings (editor->previousPresetButton));
        EXPECT_LT (indexAmongSiblings (editor->settingsButton), indexAmongSiblings (editor->presetFlashOverlay));
        EXPECT_LT (indexAmongSiblings (editor->presetFlashOverlay), indexAmongSiblings (editor->buttonFlashOverlay));

        // Opening both panels restacks; the order must hold again.
        driver->click (centre (editor->settingsButton));
        driver->click (centre (editor->infoPanelHitbox));
        runTicks (40);
    }
}

// The background must load at 1024 x 1056, twice the canvas. Painting the editor into a cleared
// image must leave three corners and the centre fully opaque.
TEST_F (EditorLayout, PaintsTheBackgroundImageOverTheWholeCanvas)
{
    ASSERT_TRUE (editor->backgroundImage.isValid());
    EXPECT_EQ (editor->backgroundImage.getWidth(), 1024);
    EXPECT_EQ (editor->backgroundImage.getHeight(), 1056);

    // The last argument clears the image, so every pixel starts at alpha 0 and any spot that paint
    // misses stays transparent.
    juce::Image image (juce::Image::ARGB, 512, 528, true);
    {
        // Scoped so the Graphics is destroyed before the pixels are read back.
        juce::Graphics g (image);
        editor->paint (g);
    }

    // Opaque everywhere: nothing of a host's window shows through the pedal.
    for (auto p : { juce::Point<int> (2, 2), juce::Point<int> (509, 525), juce::Point<int> (256, 264), juce::Point<int> (2, 525) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();
}

//==============================================================================
TEST (EditorLifetime, ShowsSlotBWhenTheProcessorHasSlotBActive)
{
    // Built without the fixture so the editor is constructed while slot B is already active.
    TambrixAudioProcessor processor;
    processor.fillEmptySlotsOnFirstPrepare(); // slot B holds a state once the host has prepared
    processor.switchToSlotB();
    ASSERT_FALSE (processor.isStateA.load());
    // Slot index 1 is slot B; the display is expected to show only "Glue Factory", without the
    // part before the slash, padded with spaces.
    processor.setSlotPresetName (1, "Factory/Glue Factory");

    TambrixAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.activeSlot, 1);
    EXPECT_TRUE (editor.slotBButton.isActive());
    EXPECT_FALSE (editor.slotAButton.isActive());
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Glue Factory ");
}

// Each of three rounds opens both panels, queues a change message and an async update, and
// destroys the editor on a second thread while the message thread keeps pumping. The editor must
// be gone, and later pumping must run nothing of it.
TEST (EditorLifetime, DestroyedOnAnotherThreadLeavesNothingRunning)
{
    TambrixAudioProcessor processor;

    for (int round = 0; round < 3; ++round)
    {
        auto editor = std::make_unique<TambrixAudioProcessorEditor> (processor);
        UserDriver driver (*editor);
        ASSERT_TRUE (driver.hasWindow());

        // Panels open (the info panel registers a desktop-wide mouse listener), an update pending.
        driver.click (driver.centreOf (editor->infoPanelHitbox));
        driver.click (driver.centreOf (editor->settingsButton));
        ASSERT_TRUE (editor->mouseCloserRegistered);
        processor.sendChangeMessage();
        editor->triggerAsyncUpdate();

        // SafePointer clears itself when its component is deleted, so the null check below proves
        // the destructor ran.
        juce::Component::SafePointer<juce::Component> watch (editor.get());
        std::atomic<bool> done { false };

        // The other thread needs the message-manager lock, which the message thread grants only
        // while it dispatches: keep the loop turning until the destructor has run.
        std::thread closer ([&] { editor.reset(); done = true; });

        // Pumping in short steps lets the closing thread take the message-manager lock between
        // dispatches.
        while (! done)
            UserDriver::pump (5);

        closer.join();
        EXPECT_EQ (watch.getComponent(), nullptr);
        UserDriver::pump (60); // anything left behind would fire now and crash under ASan
    }

    // The desktop-wide listener is gone: a press anywhere reaches no dead editor.
    juce::Component other;
    // A fresh component with its own driver gives a real press through the desktop, and a listener
    // left by a destroyed editor would be called here.
    other.setSize (50, 50);
    UserDriver driver (other);
    driver.click ({ 10.0f, 10.0f });
    UserDriver::pump (20);
}

// Twenty rounds each leave a mix of pending work, close the editor at varying points and keep
// pumping and automating. Afterwards the processor must report no active editor.
TEST (EditorLifetime, ClosingWithPendingWorkRunsNothingAfterwards)
{
    TambrixAudioProcessor processor;

    for (int round = 0; round < 20; ++round)
    {
        auto editor = std::make_unique<TambrixAudioProcessorEditor> (processor);
        UserDriver driver (*editor);
        ASSERT_TRUE (driver.hasWindow());

        // Posted label update, pending change message, hover fade, knob text hold, panel fade.
        driver.click (driver.centreOf (editor->settingsButton));
        driver.click (driver.centreOf (editor->infoPanelHitbox));
        // Panel-local centre plus panel position gives editor coordinates: (120, 40) on the panel
        // at (256, 72) is (376, 112).
        driver.click (editor->settingsPanel.getBounds().getPosition().toFloat() + editor->channelModeButton.getBounds().getCentre().toFloat());
        driver.drag (editor->settingsPanel.getPosition().toFloat() + editor->mixKnob.getBounds().getCentre().toFloat(),
                     editor->settingsPanel.getPosition().toFloat() + editor->mixKnob.getBounds().getCentre().toFloat() + juce::Point<float> (0, -30));
        automate (processor, ParameterIds::bypassOn, 1.0f);
        processor.sendChangeMessage();
        // round % 4 * 7 gives 0, 7, 14, 21 and repeats, so the close lands at different stages of
        // the pending work.
        UserDriver::pump (round % 4 * 7);
        driver.click ({ 300.0f, 500.0f }); // outside the info panel: posts a close
        editor.reset();
        UserDriver::pump (30);
        // Automating after the editor is gone makes the processor change state with no editor left
        // to hear it.
        automate (processor, ParameterIds::bypassOn, 0.0f);
    }

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (EditorLifetime, DestroyedAfterTheMessageManagerIsGone)
{
    // A host unloading at shutdown may delete the editor after the framework's message manager.
    // Run in a child process, since the message manager cannot come back afterwards.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // In the death-test child the message manager is deleted before the editor, and the child
    // exits with 0 only if reset returned.
    EXPECT_EXIT (
        {
            auto processor = std::make_unique<TambrixAudioProcessor>();
            auto editor = std::make_unique<TambrixAudioProcessorEditor> (*processor);
            editor->triggerAsyncUpdate();
            juce::MessageManager::deleteInstance();
            editor.reset();
            std::_Exit (editor == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode (0), "");
}
