/*
 * Drives real editors through a UserDriver with synthesized clicks and key presses to check the
 * keyboard shortcuts. Each shortcut acts when shortcuts are on and hands the key back unconsumed
 * when off. Plain arrows, Ctrl, Command and Alt chords and an unmapped letter are never consumed,
 * and a focused text field takes the letters. Under a confirm dialog no menu opens but shortcuts
 * still act. The ShortcutsPreference tests build processors and editors directly and check four
 * things: the on/off choice is shared through one preference file, it outranks a restored project,
 * only two exact file contents count, and it still applies for the session when the file cannot be
 * written.
 */
#include "StateMenuHelpers.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/QorxDialog.h"

using namespace editorTest;

namespace
{
    // Every test reads and writes the same user-level file, so the fixture and each
    // ShortcutsPreference test delete it before and after to keep one case's choice from leaking
    // into the next.
    juce::File preferenceFile() { return uiShortcutsPrefsOptions ("TAMBRIX"); }

    /** Every test starts and ends without a preference file: it is the user's, shared by all. */
    class KeyboardShortcuts : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            // Deleted before the base SetUp builds the editor, because an editor reads the
            // preference as it opens; a leftover file saying off would start every test with
            // shortcuts off.
            preferenceFile().deleteFile();
            processor.fillEmptySlotsOnFirstPrepare();
            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            // The editor goes first, then the file, so a choice written while it was open does not
            // outlive the test.
            EditorFixture::TearDown();
            preferenceFile().deleteFile();
        }
    };

    // The shortcuts button is on the info panel, so the panel is opened first if hidden, with a
    // 250 pump before the second click; the panel is left open and callers close it themselves.
    void clickShortcutsButton (UserDriver& driver, TambrixAudioProcessorEditor& editor)
    {
        if (! editor.infoPanel.isVisible())
        {
            driver.click (driver.centreOf (editor.infoPanelHitbox));
            UserDriver::pump (250);
        }

        driver.click (driver.centreOf (editor.shortcutsButton));
        UserDriver::pump (20);
    }

    // Reads the button rather than the processor, so a check covers what the user sees.
    bool shortcutsButtonShowsOn (TambrixAudioProcessorEditor& editor)
    {
        return editor.shortcutsButton.getToggleState();
    }

    /** A project saved with keyboard shortcuts on, as a fresh instance writes it. */
    juce::MemoryBlock projectWithShortcutsOn()
    {
        // A fresh processor starts with bit 0 of its word set, so the state it saves carries
        // shortcuts on; the tests restore this to show it cannot override the user's off.
        TambrixAudioProcessor saved;
        EXPECT_EQ (saved.uiShortcutsState.load() & 1, 1);
        juce::MemoryBlock project;
        saved.getStateInformation (project);
        return project;
    }

    // Any normalised value above one half counts as on.
    bool bypassed (TambrixAudioProcessor& p) { return parameter (p, ParameterIds::bypassOn).getValue() > 0.5f; }
}

//==============================================================================
TEST_F (KeyboardShortcuts, EachShortcutActsWhenOnAndLeavesTheKeyToTheHostWhenOff)
{
    // One row per shortcut: the key as the driver sends it, and a check run afterwards that is
    // told whether shortcuts were on, so the same table serves both passes.
    struct Shortcut
    {
        const char* name;
        juce::KeyPress key;
        std::function<void (bool on)> check; // run after the key, knowing whether shortcuts were on
    };

    const auto shift = juce::ModifierKeys::shiftModifier;
    // Index into the recorded gesture counts, used to show B wraps its change in one begin and one
    // end.
    int bypassIndex = parameter (processor, ParameterIds::bypassOn).getParameterIndex();

    // Refilled from live state just before each key, since earlier rows leave the panel, slot and
    // bypass changed; e.g. with slotBefore 0, A expects slot 1 when on and 0 when off.
    bool settingsBefore = false, bypassBefore = false;
    int slotBefore = 0;

    const Shortcut shortcuts[] = {
        { "I toggles the settings panel", juce::KeyPress ('i', {}, 'i'),
          [&] (bool on) { runTicks (250); EXPECT_EQ (editor->settingsPanel.isVisible(), settingsBefore != on); } },
        { "A switches the slot", juce::KeyPress ('a', {}, 'a'),
          [&] (bool on) { EXPECT_EQ (processor.getActiveSlot(), on ? 1 - slotBefore : slotBefore);
                          EXPECT_EQ (editor->slotBButton.isActive(), processor.getActiveSlot() == 1); } },
        { "Shift+A acts as A", juce::KeyPress ('A', shift, 'A'),
          [&] (bool on) { EXPECT_EQ (processor.getActiveSlot(), on ? 1 - slotBefore : slotBefore); } },
        { "B toggles the bypass in one gesture", juce::KeyPress ('b', {}, 'b'),
          [&] (bool on) { EXPECT_EQ (bypassed (processor), bypassBefore != on);
                          // Off, no gesture may be sent, so both counts must be 0; on, exactly one
                          // begin and one end.
                          EXPECT_EQ (gestures.begins[bypassIndex], on ? 1 : 0);
                          EXPECT_EQ (gestures.ends[bypassIndex], on ? 1 : 0); } },
        { "C copies the playing slot onto the other", juce::KeyPress ('c', {}, 'c'),
          [&] (bool on) { EXPECT_EQ (flashIsOver (*editor, processor.getActiveSlot() == 0 ? editor->slotBButton : editor->slotAButton), on);
                          if (on) { EXPECT_EQ (editor->buttonFlashOverlay.getRepeatsLeft(), 2); } } },
        { "Shift+Right steps to the next preset", juce::KeyPress (juce::KeyPress::rightKey, shift, 0),
          [&] (bool on) { EXPECT_EQ (flashIsOver (*editor, editor->nextPresetButton), on); } },
        { "Shift+Left steps to the previous preset", juce::KeyPress (juce::KeyPress::leftKey, shift, 0),
          [&] (bool on) { EXPECT_EQ (flashIsOver (*editor, editor->previousPresetButton), on); } },
        { "P opens the preset menu", juce::KeyPress ('p', {}, 'p'), [] (bool) {} },
    };

    // The on pass runs first because a new editor starts with shortcuts on; the off pass turns
    // them off once through the button and replays the same keys.
    for (const bool on : { true, false })
    {
        if (! on)
        {
            clickShortcutsButton (*driver, *editor);
            // The helper left the info panel open; this click closes it again, as the asserts
            // below require.
            driver->click (centre (editor->infoPanelHitbox));
            runTicks (250);
            ASSERT_FALSE (editor->infoPanel.isVisible());
            ASSERT_FALSE (shortcutsButtonShowsOn (*editor));
        }

        for (const auto& s : shortcuts)
        {
            SCOPED_TRACE (juce::String (s.name) + (on ? " (on)" : " (off)"));
            // A flash left over from the previous row would make flashIsOver true for the wrong
            // reason, so each key waits for it to end.
            waitForFlashToEnd (*editor);
            settingsBefore = editor->settingsPanel.isVisible();
            bypassBefore = bypassed (processor);
            slotBefore = processor.getActiveSlot();
            // Cleared so the gesture counts cover only this key.
            gestures.clear();

            // The driver reports whether the editor consumed the key: true exactly when shortcuts
            // are on, and false lets it reach the host.
            EXPECT_EQ (driver->key (s.key), on) << "an unused key goes on to the host";
            runTicks (20);
            s.check (on);
        }
    }
}

// Shift alone selects preset stepping, so plain arrows must pass through; Ctrl, Command and Alt
// chords on shortcut letters stay with the host, and x maps to nothing.
TEST_F (KeyboardShortcuts, PlainArrowsAndHostChordsAreNeverShortcuts)
{
    automate (processor, ParameterIds::inputGain, -4.0f);
    runTicks (40);

    for (const auto& key : { juce::KeyPress (juce::KeyPress::rightKey), juce::KeyPress (juce::KeyPress::leftKey),
                             juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 'c'),
                             juce::KeyPress ('b', juce::ModifierKeys::commandModifier, 'b'),
                             juce::KeyPress ('a', juce::ModifierKeys::altModifier, 'a'),
                             juce::KeyPress ('x', {}, 'x') })
    {
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (driver->key (key));
    }

    // Each shortcut's effect is then checked as absent: slot, bypass, B not marked modified by a
    // copy, no flash.
    runTicks (20);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_FALSE (bypassed (processor));
    EXPECT_FALSE (editor->slotModified[1]) << "nothing was copied onto B";
    EXPECT_FALSE (editor->buttonFlashOverlay.isVisible());
}

TEST_F (KeyboardShortcuts, ATextFieldWithTheKeysTypesLettersInsteadOfActing)
{
    // A text field added to the editor and clicked takes focus; every shortcut letter typed there
    // must end up as text.
    juce::TextEditor field;
    editor->addAndMakeVisible (field);
    field.setBounds (150, 460, 200, 24);
    driver->click (centre (field));
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    driver->type ("abcip");
    runTicks (260);
    EXPECT_EQ (field.getText(), "abcip");
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_FALSE (bypassed (processor));
    EXPECT_FALSE (editor->settingsPanel.isVisible());
    EXPECT_FALSE (editor->buttonFlashOverlay.isVisible());

    // Back on the canvas, the same keys act again.
    driver->click ({ 60.0f, 500.0f });
    // Clicking an empty spot of the editor moves focus off the field, and B is consumed again.
    EXPECT_TRUE (driver->key (juce::KeyPress ('b', {}, 'b')));
    EXPECT_TRUE (bypassed (processor));
    // Detached so the editor no longer lists the field once this scope ends.
    editor->removeChildComponent (&field);
}

TEST_F (KeyboardShortcuts, UnderAQuestionNoKeyOpensAMenuAndTheQuestionEndsOnTheFirstAnswer)
{
    const juce::KeyPress p ('p', {}, 'p');
    const auto shift = juce::ModifierKeys::shiftModifier;

    // Each case sends its keys while a confirm dialog is up, then answers it one way; expectedCode
    // is what the callback must receive, 1 for confirm or Return, 0 for cancel or Escape.
    struct Case
    {
        const char* name;
        std::vector<juce::KeyPress> shortcuts;
        std::function<void (QorxDialog::ConfirmContent&)> answer;
        int expectedCode;
    };

    const Case cases[] = {
        { "P, then Return", { p }, [this] (auto&) { driver->key (juce::KeyPress::returnKey); }, 1 },
        { "P, then Escape", { p }, [this] (auto&) { driver->key (juce::KeyPress::escapeKey); }, 0 },
        { "P, then a click on the confirm button", { p }, [this] (auto& body) { driver->click (centre (body.confirmButton)); }, 1 },
        { "P, then a click on the cancel button", { p }, [this] (auto& body) { driver->click (centre (body.cancelButton)); }, 0 },
        { "every shortcut, then Escape",
          { juce::KeyPress ('i', {}, 'i'), juce::KeyPress ('a', {}, 'a'), juce::KeyPress ('b', {}, 'b'), juce::KeyPress ('c', {}, 'c'),
            juce::KeyPress (juce::KeyPress::rightKey, shift, 0), p },
          [this] (auto&) { driver->key (juce::KeyPress::escapeKey); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // calls proves exactly one answer arrives; code starts at -1 so a missing call matches
        // neither expected code.
        int calls = 0, code = -1;
        QorxDialog::showConfirm (editor.get(), "Delete preset", "Delete \"Glue\"? This cannot be undone.", "Delete", "Cancel",
                                 [&calls, &code] (int result) { ++calls; code = result; });
        runTicks (300); // the fade-in
        // The top dialog must be an EmbeddedDialogHost wrapping a ConfirmContent; require stops
        // the test with the message if either cast gives null, so later lines can use body.
        auto* host = dynamic_cast<QorxDialog::EmbeddedDialogHost*> (editor->topDialog.getComponent());
        auto& body = testSupport::require (host != nullptr ? dynamic_cast<QorxDialog::ConfirmContent*> (host->getContent()) : nullptr,
                                           "the question did not open");
        // No text field has focus, so the keys below go through the dialog path and not the
        // text-field rule.
        ASSERT_FALSE (TambrixAudioProcessorEditor::isTextEditorFocused());
        const bool bypassBefore = bypassed (processor);
        const int slotBefore = processor.getActiveSlot();

        for (const auto& key : c.shortcuts)
            EXPECT_TRUE (driver->key (key)) << key.getTextDescription();

        runTicks (20);
        // Under the dialog, P must open neither the preset menu nor any modal component, and focus
        // stays in the host so Return and Escape still reach it.
        EXPECT_EQ (editor->presetMenuBox.getComponent(), nullptr) << "a menu opened under the dialog's dim";
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_TRUE (host->hasKeyboardFocus (true));

        // Only the all-shortcuts case sends A and B, so only it can show they still switch the
        // slot and toggle bypass.
        if (c.shortcuts.size() > 1)
        {
            EXPECT_NE (bypassed (processor), bypassBefore) << "the shortcuts still act under a question";
            EXPECT_NE (processor.getActiveSlot(), slotBefore);
        }

        c.answer (body);
        UserDriver::drainMessages(); // Return and Escape at the dialog answer one turn later
        EXPECT_EQ (calls, 1) << "the first answer ends the dialog";
        EXPECT_EQ (code, c.expectedCode);

        // The dialog leaves the list only after its fade; pumpUntil fails if it never empties, and
        // calls staying 1 through the fade shows no second answer.
        ASSERT_TRUE (UserDriver::pumpUntil ([this] { return editor->dialogs.empty(); }));
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (editor->presetMenuBox.getComponent(), nullptr);
    }
}

//==============================================================================
TEST (ShortcutsPreference, OffInOneEditorIsOffInEveryOpenEditorAfterClosingAndOverASavedProject)
{
    // Plain processors and editors here, not the fixture, so the test clears the preference
    // itself.
    preferenceFile().deleteFile();

    {
        TambrixAudioProcessor first, second;
        TambrixAudioProcessorEditor firstEditor (first), secondEditor (second);
        UserDriver firstDriver (firstEditor);
        // The second editor is placed beside the first so both have windows that take input.
        putOnDesktopAt (secondEditor, { 600, 40 });
        UserDriver secondDriver (secondEditor);
        ASSERT_TRUE (firstDriver.hasWindow() && secondDriver.hasWindow());
        ASSERT_TRUE (shortcutsButtonShowsOn (secondEditor));

        // Turning shortcuts off in one editor updates the other open editor at once; its word
        // becomes 2, off with bit 1 set, and the file is rewritten.
        clickShortcutsButton (firstDriver, firstEditor);
        EXPECT_FALSE (shortcutsButtonShowsOn (firstEditor));
        EXPECT_FALSE (shortcutsButtonShowsOn (secondEditor)) << "the other open editor follows at once";
        EXPECT_EQ (second.uiShortcutsState.load(), 2);
        EXPECT_FALSE (secondDriver.key (juce::KeyPress ('b', {}, 'b')));
        EXPECT_FALSE (bypassed (second));
        // The file holds exactly a digit and a newline: 0 for off, 1 for on.
        EXPECT_EQ (preferenceFile().loadFileAsString(), "0\n");

        // A project restored while the editors are open does not turn them back on.
        const auto project = projectWithShortcutsOn();
        // Restoring a project saved on leaves the word at 2 while editors are open.
        second.setStateInformation (project.getData(), (int) project.getSize());
        EXPECT_EQ (second.uiShortcutsState.load(), 2);
    }

    // Both closed. A new instance restores a project saved with shortcuts on; the user's
    // preference wins as soon as its editor opens.
    TambrixAudioProcessor later;
    const auto project = projectWithShortcutsOn();
    later.setStateInformation (project.getData(), (int) project.getSize());
    // Before any editor opens, the restored project sets bit 0.
    ASSERT_EQ (later.uiShortcutsState.load() & 1, 1);

    {
        TambrixAudioProcessorEditor editor (later);
        UserDriver driver (editor);
        ASSERT_TRUE (driver.hasWindow());
        // Opening the editor reads the file and replaces the project's on with the user's off.
        EXPECT_EQ (later.uiShortcutsState.load(), 2);
        EXPECT_FALSE (shortcutsButtonShowsOn (editor));
        EXPECT_FALSE (driver.key (juce::KeyPress ('b', {}, 'b')));
        EXPECT_FALSE (bypassed (later));

        // Turned on again, it is stored that way.
        clickShortcutsButton (driver, editor);
        EXPECT_TRUE (shortcutsButtonShowsOn (editor));
        EXPECT_EQ (later.uiShortcutsState.load(), 3);
        EXPECT_EQ (preferenceFile().loadFileAsString(), "1\n");
    }

    preferenceFile().deleteFile();
}

TEST (ShortcutsPreference, OnlyTheTwoExactFilesCountAndNothingElseBreaksTheEditor)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        // 3 means the file said on, 2 off, and 0 that the reader rejected it and left the word as
        // set.
        int expectedWord; // the processor's word starts at 0: a project saved with shortcuts off
    };

    const auto writeBytes = [] (const char* bytes, size_t size)
    {
        return [bytes, size] (const juce::File& f) { f.getParentDirectory().createDirectory(); f.replaceWithData (bytes, size); };
    };

    // 200000 bytes of '1', far more than the two a valid file has.
    juce::MemoryBlock large (200000);
    large.fillWith ('1');

    const Case cases[] = {
        { "no file", [] (const juce::File&) {}, 0 },
        { "on", writeBytes ("1\n", 2), 3 },
        { "off", writeBytes ("0\n", 2), 2 },
        { "with a carriage return", writeBytes ("1\r\n", 3), 0 },
        { "without the newline", writeBytes ("1", 1), 0 },
        { "empty", writeBytes ("", 0), 0 },
        { "another digit", writeBytes ("2\n", 2), 0 },
        { "a byte-order mark first", writeBytes ("\xEF\xBB\xBF" "1\n", 5), 0 },
        { "three bytes", writeBytes ("11\n", 3), 0 },
        { "large", [&large] (const juce::File& f) { f.getParentDirectory().createDirectory(); f.replaceWithData (large.getData(), large.getSize()); }, 0 },
        { "a folder in its place", [] (const juce::File& f) { f.createDirectory(); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = preferenceFile();
        // Recursive, so the folder made by the last case is also removed.
        file.deleteRecursively();
        c.make (file);

        TambrixAudioProcessor processor;
        // Forced to 0 before the editor opens, so a rejected file shows as 0, distinct from both 2
        // and 3.
        processor.uiShortcutsState = 0;
        TambrixAudioProcessorEditor editor (processor);
        EXPECT_EQ (processor.uiShortcutsState.load(), c.expectedWord);
        // Bit 0 of the word is what the button shows.
        EXPECT_EQ (editor.shortcutsButton.getToggleState(), (c.expectedWord & 1) != 0);
        file.deleteRecursively();
    }
}

TEST (ShortcutsPreference, AFailedWriteStillTurnsShortcutsOffForThisSession)
{
    // The real settings folder is moved aside and a plain file put at its path, so creating the
    // folder and writing the preference both fail.
    const auto folder = preferenceFile().getParentDirectory();
    const auto aside = folder.getSiblingFile ("Lumvex-aside-for-test");
    aside.deleteRecursively();
    // A missing folder needs no move.
    const bool moved = ! folder.exists() || folder.moveFileTo (aside);
    ASSERT_TRUE (moved);
    ASSERT_TRUE (folder.replaceWithText ("a file where the settings folder belongs"));

    {
        TambrixAudioProcessor processor;
        TambrixAudioProcessorEditor editor (processor);
        UserDriver driver (editor);
        ASSERT_TRUE (driver.hasWindow());

        // The click still turns shortcuts off for this processor: word 2, button off, B not
        // consumed.
        clickShortcutsButton (driver, editor);
        EXPECT_EQ (processor.uiShortcutsState.load(), 2);
        EXPECT_FALSE (shortcutsButtonShowsOn (editor));
        EXPECT_FALSE (driver.key (juce::KeyPress ('b', {}, 'b')));
    }

    // Removes the blocking file, then restores the folder if one was moved aside.
    folder.deleteFile();

    if (aside.exists())
        aside.moveFileTo (folder);
}
