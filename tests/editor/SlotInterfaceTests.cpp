/*
 * Checks the editor's A and B slots: switching between them by clicks, the right-press state menu
 * each slot owns, copying one slot onto the other, resetting a slot, and copying and pasting state
 * between two instances through a shared clipboard. Most tests use a fixture whose processor has
 * both slots filled; one test starts from an unprepared processor. Helpers from StateMenuHelpers
 * open the menu, click its rows, and read parameter values and the flash overlay. Later tests
 * cover clipboard content that cannot be pasted and closing the menu at awkward moments or from
 * another thread.
 */
#include "StateMenuHelpers.h"

using namespace editorTest;

namespace
{
    /** An editor on a processor the host has prepared, so both slots hold a state. */
    class SlotInterface : public EditorFixture
    {
    protected:
        // The slots are filled before the base SetUp builds the editor, so the editor starts with
        // both slots holding a state.
        void SetUp() override
        {
            processor.fillEmptySlotsOnFirstPrepare();
            EditorFixture::SetUp();
        }
    };

    // Reads the value the slider shows as a float, for comparing against plain parameter values.
    float shownValue (juce::Slider& slider) { return (float) slider.getValue(); }
}

//==============================================================================
TEST_F (SlotInterface, ClicksOnAAndBSwitchSlotsAndTheControlsFollow)
{
    // Sets sensitivity in slot A to 3.0 before switching away.
    automate (processor, ParameterIds::pedalSensitivity, 3.0f);
    runTicks (40);
    ASSERT_NEAR (shownValue (editor->sensitivityKnob), 3.0f, 0.01f);

    driver->click (centre (editor->slotBButton));
    runTicks (40);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_TRUE (editor->slotBButton.isActive());
    EXPECT_FALSE (editor->slotAButton.isActive());
    // A left click on a slot both selects it and flashes it.
    EXPECT_TRUE (flashIsOver (*editor, editor->slotBButton)) << "a click on a slot flashes it";

    driver->drag (centre (editor->sensitivityKnob), centre (editor->sensitivityKnob) + juce::Point<float> (0, -60));
    runTicks (40);
    const float inB = plainValue (processor, ParameterIds::pedalSensitivity);
    // Dragging 60 points upward moves B's sensitivity by more than 0.2 from A's 3.0.
    ASSERT_GT (std::abs (inB - 3.0f), 0.2f);
    // The asterisk in the preset display marks the playing slot as modified.
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default * ");

    driver->click (centre (editor->slotAButton));
    runTicks (40);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_TRUE (editor->slotAButton.isActive());
    EXPECT_FALSE (editor->slotBButton.isActive());
    // Switching back to A brings A's 3.0 back onto the knob.
    EXPECT_NEAR (shownValue (editor->sensitivityKnob), 3.0f, 0.01f);

    driver->click (centre (editor->slotBButton));
    runTicks (40);
    EXPECT_NEAR (shownValue (editor->sensitivityKnob), inB, 0.01f);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default * ") << "B keeps its own modified marker";

    // Clicking the slot that is already active changes nothing.
    driver->click (centre (editor->slotBButton));
    runTicks (40);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_NEAR (shownValue (editor->sensitivityKnob), inB, 0.01f);
}

// Without prepareToPlay slot B holds nothing, so the first click on B creates it from A.
TEST (SlotInterfaceBeforePrepare, AClickOnBStartsBAsACopyOfAAndReallyPlaysIt)
{
    // No prepareToPlay yet: the processor holds no state for B.
    TambrixAudioProcessor processor;
    TambrixAudioProcessorEditor editor (processor);
    UserDriver driver (editor);
    ASSERT_TRUE (driver.hasWindow());

    automate (processor, ParameterIds::inputGain, -6.0f);
    UserDriver::pump (40);

    driver.click (driver.centreOf (editor.slotBButton));
    UserDriver::pump (40);
    EXPECT_EQ (processor.getActiveSlot(), 1) << "B is really the slot that plays";
    EXPECT_TRUE (editor.slotBButton.isActive());
    EXPECT_FALSE (editor.slotAButton.isActive());
    EXPECT_NEAR (plainValue (processor, ParameterIds::inputGain), -6.0f, 0.01f);
    // The copy includes A's modified marker, hence the asterisk.
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default * ") << "B is a copy of A, marker included";

    // What is changed now belongs to B only.
    automate (processor, ParameterIds::inputGain, 4.0f);
    UserDriver::pump (40);
    driver.click (driver.centreOf (editor.slotAButton));
    UserDriver::pump (40);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    // A's own value is still -6 after B was changed to 4.
    EXPECT_NEAR (plainValue (processor, ParameterIds::inputGain), -6.0f, 0.01f);

    // The host's first prepare afterwards keeps both slots as they are.
    processor.fillEmptySlotsOnFirstPrepare();
    driver.click (driver.centreOf (editor.slotBButton));
    UserDriver::pump (40);
    EXPECT_NEAR (plainValue (processor, ParameterIds::inputGain), 4.0f, 0.01f);
}

//==============================================================================
TEST_F (SlotInterface, ARightPressOpensTheStateMenuInsideTheEditorBelowItsButton)
{
    // With the clipboard empty, the paste row must be disabled.
    clearStateClipboard();

    // One slot's right press: its index, its button and the text its copy row must show.
    struct Case
    {
        int slot;
        BarButton* button;
        const char* copyText;
    };

    for (const auto& c : { Case { 0, &editor->slotAButton, "Copy A to B" }, Case { 1, &editor->slotBButton, "Copy B to A" } })
    {
        SCOPED_TRACE (c.copyText);
        // Null on the first pass; on the second pass it is A's box, which B's menu must replace.
        const auto* previousBox = openStateMenuBox (*editor);
        auto* menu = rightClickSlot (*driver, *editor, c.slot);
        ASSERT_NE (menu, nullptr);
        auto* box = openStateMenuBox (*editor);
        EXPECT_NE (box, previousBox) << "opening one slot's menu closes the other's";

        // A child of the editor, never a window of its own.
        EXPECT_EQ (box->getParentComponent(), editor.get());
        EXPECT_FALSE (box->isOnDesktop());
        EXPECT_TRUE (box->isShowing());
        // By the time rightClickSlot returns, the fade-in is complete.
        EXPECT_NEAR (box->getAlpha(), 1.0f, 0.01f) << "faded in";

        EXPECT_EQ (menu->copyToOtherRow.getButtonText(), c.copyText);
        EXPECT_EQ (menu->copyStateRow.getButtonText(), "Copy state");
        EXPECT_EQ (menu->pasteStateRow.getButtonText(), "Paste state");
        EXPECT_EQ (menu->resetRow.getButtonText(), "Reset to default");
        EXPECT_FALSE (menu->pasteStateRow.isEnabled()) << "nothing copied yet";

        // 160 by 128, four 32-point rows, hanging from the button it belongs to.
        const auto menuArea = editor->getLocalArea (menu, menu->getLocalBounds());
        EXPECT_EQ (menuArea.getWidth(), 160);
        EXPECT_EQ (menuArea.getHeight(), 128);
        // The fourth row starts at 3 * 32 = 96.
        EXPECT_EQ (menu->resetRow.getBounds(), juce::Rectangle<int> (0, 96, 160, 32));
        // The menu's top sits 12 points above the bottom of its button, so it overlaps the button.
        EXPECT_EQ (menuArea.getY(), c.button->getBottom() - 12);
        EXPECT_LE (menuArea.getX(), c.button->getX());
        EXPECT_GE (menuArea.getRight(), c.button->getRight());
        EXPECT_TRUE (editor->getLocalBounds().contains (menuArea)) << "the menu stays inside the window";
        EXPECT_FALSE (editor->buttonFlashOverlay.isVisible()) << "a right press is not a click";
        // Neither the flash nor a slot change follows a right press.
        EXPECT_EQ (processor.getActiveSlot(), 0) << "a right press is not a click";
    }

    // A click outside the menu closes it and leaves nothing modal behind.
    driver->click ({ 256.0f, 480.0f });
    runTicks (300);
    EXPECT_EQ (openStateMenuBox (*editor), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (SlotInterface, CopyToTheOtherSlotFromEitherMenu)
{
    automate (processor, ParameterIds::outputGain, 5.0f);
    runTicks (40);

    auto* menu = rightClickSlot (*driver, *editor, 0);
    ASSERT_NE (menu, nullptr);
    driver->click (centre (menu->copyToOtherRow));
    runTicks (20);
    EXPECT_TRUE (flashIsOver (*editor, editor->slotBButton)) << "the target flashes";
    // This flash (two repeats left, peak 0.4) differs from reset (one, 0.3) and paste (one, 0.35),
    // so each action can be told apart.
    EXPECT_EQ (editor->buttonFlashOverlay.getRepeatsLeft(), 2);
    EXPECT_NEAR (editor->buttonFlashOverlay.getPeakAlpha(), 0.4f, 1e-6f);
    runTicks (300);
    EXPECT_EQ (openStateMenuBox (*editor), nullptr) << "a used menu closes";
    // The copy carries A's modified flag over to B without switching slots.
    EXPECT_TRUE (editor->slotModified[1]) << "B took A's modified flag";
    EXPECT_EQ (processor.getActiveSlot(), 0);

    driver->click (centre (editor->slotBButton));
    runTicks (40);
    EXPECT_NEAR (plainValue (processor, ParameterIds::outputGain), 5.0f, 0.01f);

    // From B's menu back onto A, which is not playing: A's stored state changes.
    automate (processor, ParameterIds::outputGain, -7.0f);
    runTicks (40);
    menu = rightClickSlot (*driver, *editor, 1);
    ASSERT_NE (menu, nullptr);
    driver->click (centre (menu->copyToOtherRow));
    runTicks (20);
    EXPECT_TRUE (flashIsOver (*editor, editor->slotAButton));
    runTicks (300);
    driver->click (centre (editor->slotAButton));
    runTicks (40);
    EXPECT_NEAR (plainValue (processor, ParameterIds::outputGain), -7.0f, 0.01f);
}

TEST_F (SlotInterface, ResetReturnsTheSlotToItsDefaultsButNotTheBypass)
{
    // Every tracked parameter is moved and a preset name is given, so a reset has something to
    // undo.
    moveEveryTrackedParameter (processor);
    processor.setSlotPresetNameAndBaseline (0, "User/Night Drive");
    automate (processor, ParameterIds::inputGain, -3.0f);
    // Bypass is switched on to show that reset leaves it alone.
    automate (processor, ParameterIds::bypassOn, 1.0f);
    runTicks (60);
    ASSERT_EQ (editor->presetDisplayButton.getButtonText(), " Night Drive * ");

    auto* menu = rightClickSlot (*driver, *editor, 0);
    ASSERT_NE (menu, nullptr);
    driver->click (centre (menu->resetRow));
    runTicks (20);
    EXPECT_TRUE (flashIsOver (*editor, editor->slotAButton));
    EXPECT_EQ (editor->buttonFlashOverlay.getRepeatsLeft(), 1);
    EXPECT_NEAR (editor->buttonFlashOverlay.getPeakAlpha(), 0.3f, 1e-6f);
    runTicks (300);

    for (const auto& id : processor.trackedParameterIds)
        EXPECT_NEAR (parameter (processor, id).getValue(), parameter (processor, id).getDefaultValue(), 1e-4f) << id;

    // After the reset bypass is still on.
    EXPECT_GT (parameter (processor, ParameterIds::bypassOn).getValue(), 0.5f) << "the bypass belongs to no slot";
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");
    EXPECT_NEAR (shownValue (editor->inputFader), parameter (processor, ParameterIds::inputGain).convertFrom0to1 (
                     parameter (processor, ParameterIds::inputGain).getDefaultValue()), 0.01f);

    // Resetting B, which is not playing, changes only what B holds.
    automate (processor, ParameterIds::inputGain, -3.0f);
    menu = rightClickSlot (*driver, *editor, 1);
    ASSERT_NE (menu, nullptr);
    clickRow (*driver, menu->resetRow);
    // Resetting B leaves the playing A at -3.
    EXPECT_NEAR (plainValue (processor, ParameterIds::inputGain), -3.0f, 0.01f);
    driver->click (centre (editor->slotBButton));
    runTicks (40);
    EXPECT_NEAR (parameter (processor, ParameterIds::inputGain).getValue(),
                 parameter (processor, ParameterIds::inputGain).getDefaultValue(), 1e-4f);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");
}

//==============================================================================
TEST (StateClipboard, CopyStateInOneInstanceAndPasteStateInAnotherCarriesEverythingButTheBypass)
{
    // The clipboard is shared by instances, so it is cleared first.
    clearStateClipboard();

    TambrixAudioProcessor source, target;
    source.fillEmptySlotsOnFirstPrepare();
    target.fillEmptySlotsOnFirstPrepare();
    auto sourceEditor = std::make_unique<TambrixAudioProcessorEditor> (source);
    TambrixAudioProcessorEditor targetEditor (target);
    auto sourceDriver = std::make_unique<UserDriver> (*sourceEditor);
    // Placed beside the source, since a covered window would get no clicks.
    putOnDesktopAt (targetEditor, { 600, 40 }); // side by side: a covered window gets no clicks
    UserDriver targetDriver (targetEditor);
    ASSERT_TRUE (sourceDriver->hasWindow() && targetDriver.hasWindow());

    moveEveryTrackedParameter (source);
    source.setSlotPresetNameAndBaseline (0, "User/Night Drive");
    automate (source, ParameterIds::pedalSnap, 7.5f); // modified against its preset
    automate (source, ParameterIds::bypassOn, 1.0f);
    UserDriver::pump (60);
    // The source's tracked values, taken before the copy, are what the paste must reproduce.
    const auto copied = trackedValues (source);

    auto* menu = rightClickSlot (*sourceDriver, *sourceEditor, 0);
    ASSERT_NE (menu, nullptr);
    sourceDriver->click (sourceDriver->centreOf (menu->copyStateRow));
    UserDriver::pump (20);
    EXPECT_TRUE (flashIsOver (*sourceEditor, sourceEditor->slotAButton));
    EXPECT_EQ (sourceEditor->buttonFlashOverlay.getRepeatsLeft(), 2);
    UserDriver::pump (300);

    // The copy outlives the editor it was made in.
    sourceDriver.reset();
    sourceEditor.reset();

    // Pasted into the playing slot of the other instance: live at once.
    menu = rightClickSlot (targetDriver, targetEditor, 0);
    ASSERT_NE (menu, nullptr);
    // Something valid was copied, so paste is enabled in the target.
    ASSERT_TRUE (menu->pasteStateRow.isEnabled());
    targetDriver.click (targetDriver.centreOf (menu->pasteStateRow));
    UserDriver::pump (20);
    EXPECT_TRUE (flashIsOver (targetEditor, targetEditor.slotAButton));
    EXPECT_EQ (targetEditor.buttonFlashOverlay.getRepeatsLeft(), 1);
    EXPECT_NEAR (targetEditor.buttonFlashOverlay.getPeakAlpha(), 0.35f, 1e-6f);
    UserDriver::pump (300);

    const auto pasted = trackedValues (target);

    for (size_t j = 0; j < copied.size(); ++j)
        EXPECT_NEAR (pasted[j], copied[j], 1e-4f) << target.trackedParameterIds[j];

    // The target's bypass stays off, even though the source's was on.
    EXPECT_LT (parameter (target, ParameterIds::bypassOn).getValue(), 0.5f) << "the bypass never travels";
    EXPECT_EQ (targetEditor.presetDisplayButton.getButtonText(), " Night Drive * ");
    EXPECT_NEAR ((float) targetEditor.snapKnob.getValue(), 7.5f, 0.01f);

    // Pasted into the slot that is not playing: B holds it, A plays on unchanged.
    automate (target, ParameterIds::inputGain, 0.0f);
    // Normalised value of the playing A, which pasting into B must not touch.
    const float playing = parameter (target, ParameterIds::inputGain).getValue();
    menu = rightClickSlot (targetDriver, targetEditor, 1);
    ASSERT_NE (menu, nullptr);
    clickRow (targetDriver, menu->pasteStateRow);
    EXPECT_NEAR (parameter (target, ParameterIds::inputGain).getValue(), playing, 1e-6f);
    targetDriver.click (targetDriver.centreOf (targetEditor.slotBButton));
    UserDriver::pump (40);
    EXPECT_EQ (target.getActiveSlot(), 1);
    // Once B plays, it holds the pasted values.
    EXPECT_NEAR (trackedValues (target)[0], copied[0], 1e-4f);
    EXPECT_EQ (targetEditor.presetDisplayButton.getButtonText(), " Night Drive * ");
}

TEST_F (SlotInterface, PasteWithNothingPasteableChangesNothing)
{
    automate (processor, ParameterIds::inputGain, -2.0f);
    runTicks (40);
    const auto before = trackedValues (processor);

    // Writes raw bytes and a path into the shared clipboard under its lock, as another instance
    // would.
    auto setClipboard = [] (const juce::MemoryBlock& state)
    {
        clearStateClipboard();
        auto& clipboard = StateClipboard::get();
        const juce::ScopedLock lock (clipboard.lock);
        clipboard.state.replaceAll (state.getData(), state.getSize());
        clipboard.presetPath = "User/Wrong";
    };

    const juce::String garbage ("not a state at all");
    juce::MemoryBlock wrongType, oversized;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomeOtherPlugin"), wrongType);
    // One byte over 1 MiB (1,048,576), zero-filled.
    oversized.setSize (1048577, true);

    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
    };

    for (const auto& c : { Case { "nothing copied", {} }, Case { "garbage", juce::MemoryBlock (garbage.toRawUTF8(), garbage.getNumBytesAsUTF8()) },
                           Case { "another state type", wrongType }, Case { "over 1 MiB", oversized } })
    {
        SCOPED_TRACE (c.name);
        setClipboard (c.state);
        auto* menu = rightClickSlot (*driver, *editor, 0);
        ASSERT_NE (menu, nullptr);
        EXPECT_FALSE (menu->pasteStateRow.isEnabled());
        driver->click (centre (menu->pasteStateRow));
        runTicks (40);
        // A click on a disabled row leaves the menu open.
        EXPECT_NE (openStateMenuBox (*editor), nullptr) << "a disabled row does nothing, not even close";
        EXPECT_EQ (trackedValues (processor), before);
        EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default * ");
        // Closes the menu before the next case.
        driver->click ({ 256.0f, 480.0f });
        runTicks (300);
    }

    // A state that was pasteable when the menu opened but was replaced meanwhile (by another
    // instance) is refused when the row is used.
    {
        auto* menu = rightClickSlot (*driver, *editor, 0);
        ASSERT_NE (menu, nullptr);
        driver->click (centre (menu->copyStateRow));
        // 700 ticks let both pulses of the copy flash finish.
        runTicks (700); // the copy's two pulses
    }

    automate (processor, ParameterIds::inputGain, -8.0f);
    runTicks (40);
    const auto changed = trackedValues (processor);
    auto* menu = rightClickSlot (*driver, *editor, 0);
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (menu->pasteStateRow.isEnabled());
    // The clipboard is replaced after the menu judged it pasteable, so the check must be repeated
    // when the row is used.
    setClipboard (juce::MemoryBlock (garbage.toRawUTF8(), garbage.getNumBytesAsUTF8()));
    driver->click (centre (menu->pasteStateRow));
    runTicks (20);
    EXPECT_EQ (trackedValues (processor), changed);
    EXPECT_FALSE (editor->buttonFlashOverlay.isVisible()) << "a failed paste shows no flash";
}

//==============================================================================
TEST (SlotInterfaceLifetime, ClosingTheEditorWithTheMenuOpenFadingOrMidFlashIsHarmless)
{
    TambrixAudioProcessor processor;
    processor.fillEmptySlotsOnFirstPrepare();

    // Each case closes the editor at another moment of the menu's life.
    for (int moment = 0; moment < 4; ++moment)
    {
        SCOPED_TRACE (moment);
        auto editor = std::make_unique<TambrixAudioProcessorEditor> (processor);
        auto driver = std::make_unique<UserDriver> (*editor);
        ASSERT_TRUE (driver->hasWindow());

        driver->rightClick (driver->centreOf (editor->slotBButton));

        if (moment >= 1)
            UserDriver::pump (100); // mid fade-in

        if (moment >= 2)
        {
            UserDriver::pump (250);
            auto* menu = openStateMenu (*editor);
            ASSERT_NE (menu, nullptr);
            driver->click (driver->centreOf (menu->copyToOtherRow)); // menu fading out, A flashing
        }

        if (moment >= 3)
            UserDriver::pump (150);

        // The SafePointer becomes null once the box is deleted, which shows whether it went with
        // the editor.
        juce::Component::SafePointer<juce::Component> box (editor->stateMenuBox.getComponent());
        driver.reset();
        editor.reset();
        UserDriver::pump (400);

        EXPECT_EQ (box.getComponent(), nullptr) << "the menu went with the editor";
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST_F (SlotInterface, ClosingTheMenuFromAnotherThreadClosesItOnTheMessageThread)
{
    ASSERT_NE (rightClickSlot (*driver, *editor, 0), nullptr);

    // The close is only posted from the other thread; the menu stays until the message thread runs
    // it.
    std::thread other ([this] { editor->closeStateMenu(); });
    other.join();
    EXPECT_NE (openStateMenuBox (*editor), nullptr) << "nothing is touched off the message thread";

    runTicks (400);
    EXPECT_EQ (openStateMenuBox (*editor), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // The slot buttons answer the very next click.
    driver->click (centre (editor->slotBButton));
    runTicks (40);
    EXPECT_EQ (processor.getActiveSlot(), 1);

    // Also while a used menu is still fading out: a click on the button it hangs from selects
    // that slot instead of being swallowed by the closing menu.
    auto* menu = rightClickSlot (*driver, *editor, 0);
    ASSERT_NE (menu, nullptr);
    // Copy starts the menu's fade-out, and the next click on A must select A rather than go to the
    // closing menu.
    driver->click (centre (menu->copyStateRow));
    driver->click (centre (editor->slotAButton));
    runTicks (40);
    EXPECT_EQ (processor.getActiveSlot(), 0);
}
