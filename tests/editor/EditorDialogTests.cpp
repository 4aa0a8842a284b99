/*
 * Tests that dialogs shown over the editor deliver their result exactly once, on the message
 * thread and before their fade-out starts, and that stacking, focus, dimming, removal and closing
 * the editor behave. The fixture swaps the fade clock for the nowMs field, so advance() moves time
 * by hand, steps every open host's fade in 16 ms frames and checks after each frame that exactly
 * one host paints the dim. hosts() reads the editor's dialog list, top() takes its last entry and
 * body<T>() casts that host's content; each fails the test instead of crashing when nothing
 * matches. record() and recordWithText() build result callbacks that write into an Outcome, noting
 * the thread and whether any host had already begun to fade.
 */
#include "EditorFixture.h"

#include "support/Require.h"
#include "support/UiSnapshot.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/dialogs/QorxDialog.h"

#include <atomic>
#include <thread>

using QorxDialog::ConfirmContent;
using QorxDialog::EmbeddedDialogHost;
using QorxDialog::PresetNameContent;

namespace
{
    /** What the caller of a dialog saw of its result. */
    struct Outcome
    {
        // Counts deliveries, so a test can tell one from none or two; code stays -1 until a result
        // arrives.
        int calls = 0;
        int code = -1;
        juce::String text;
        // Both flags are sampled inside the callback at the moment of delivery, not when the test
        // checks them.
        bool onMessageThread = false;
        bool anyHostFadingOut = false;
    };

    class EditorDialogs : public editorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            // Installed before the base SetUp creates the editor, so the source is in place before
            // any dialog exists. The lambda reads nowMs on every call, so later changes to the
            // field are seen.
            Lumvex::ui::ModalTransitionHost::setDefaultTimeSource ([this] { return nowMs; });
            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            // Runs after the editor is gone, so no host can still read this fixture's clock
            // through the captured this.
            Lumvex::ui::ModalTransitionHost::setDefaultTimeSource ({});
        }

        // Keeps only the EmbeddedDialogHost entries, in the editor's list order. It returns empty
        // when there is no editor, as between close() and open().
        std::vector<EmbeddedDialogHost*> hosts() const
        {
            std::vector<EmbeddedDialogHost*> result;

            if (editor != nullptr)
                for (auto& dialog : editor->dialogs)
                    if (auto* host = dynamic_cast<EmbeddedDialogHost*> (dialog.get()))
                        result.push_back (host);

            return result;
        }

        EmbeddedDialogHost& top() const
        {
            auto all = hosts();
            // The last entry counts as the topmost dialog. With no dialog, require stops the test
            // with the given message; HelpersStopTheTestWhenWhatTheyNeedIsMissing checks this.
            return testSupport::require (all.empty() ? nullptr : all.back(), "no dialog is open");
        }

        template <typename Body>
        Body& body (EmbeddedDialogHost& host) const
        {
            // A host whose content is of another kind gives a null cast, which require turns into
            // a test failure.
            return testSupport::require (dynamic_cast<Body*> (host.getContent()), "the open dialog is of another kind");
        }

        bool anyHostFadingOut() const
        {
            for (auto* host : hosts())
                if (host->isDismissing())
                    return true;

            return false;
        }

        std::function<void (int)> record (Outcome& outcome)
        {
            // Captures outcome by reference, so the Outcome must outlive every delivery this
            // callback can still receive.
            return [this, &outcome] (int code)
            {
                ++outcome.calls;
                outcome.code = code;
                outcome.onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                outcome.anyHostFadingOut = anyHostFadingOut();
            };
        }

        std::function<void (int, const juce::String&)> recordWithText (Outcome& outcome)
        {
            return [this, &outcome] (int code, const juce::String& text)
            {
                // Reuses record so the count, code and thread flags are kept the same way for both
                // callback shapes; only the text is extra.
                record (outcome) (code);
                outcome.text = text;
            };
        }

        void confirm (Outcome& outcome, const juce::String& cancelText = "Cancel", const juce::String& title = "Delete preset")
        {
            // Passing an empty cancelText, as AOneButtonNoteStillCancelsWithEscape does, gives a
            // dialog whose cancel button is hidden.
            QorxDialog::showConfirm (editor.get(), title, "Delete \"Glue\"? This cannot be undone.", "Delete", cancelText, record (outcome));
        }

        void askName (Outcome& outcome, const juce::String& defaultName = "My Preset")
        {
            QorxDialog::showPresetName (editor.get(), "Save preset", "Name your preset.", defaultName, recordWithText (outcome));
        }

        /** Moves the fade clock on and lets every running fade take its step, checking after
            each 16 ms frame that exactly one host paints the dim while any is open. */
        void advance (double milliseconds)
        {
            // Splits the span into 16 ms frames with a shorter last frame. For 250 ms that is 15
            // full frames (240 ms) and one of 10 ms, so 16 steps in all.
            for (double done = 0.0; done < milliseconds; done += 16.0)
            {
                nowMs += juce::jmin (16.0, milliseconds - done);
                // A finished fade-out can remove and delete a host inside advanceFade, which
                // changes editor->dialogs. Snapshotting the hosts as SafePointers and skipping the
                // ones that became null avoids touching a deleted host.
                std::vector<juce::Component::SafePointer<EmbeddedDialogHost>> current;

                for (auto* host : hosts())
                    current.emplace_back (host);

                for (auto& host : current)
                    if (host != nullptr)
                        host->advanceFade();

                // Checked after every frame, so a dim handed between two hosts mid-fade cannot
                // slip through unseen.
                expectOneDimPainter();
            }
        }

        void expectOneDimPainter() const
        {
            const auto all = hosts();

            // With no dialog open there is no dim to count, so nothing is expected.
            if (all.empty())
                return;

            int painters = 0;

            for (auto* host : all)
                painters += host->isPaintingDim() ? 1 : 0;

            EXPECT_EQ (painters, 1) << "at " << nowMs << " ms with " << all.size() << " dialogs";
        }

        // The fake clock every host reads through the installed time source. Only advance() and
        // direct additions in tests move it.
        double nowMs = 5000.0;
    };

    // "Very Long Preset Name " is 22 characters; 15 copies give 330, and trimming the final space
    // leaves 329.
    const juce::String longName = juce::String::repeatedString ("Very Long Preset Name ", 15).trimEnd();
}

//==============================================================================
TEST_F (EditorDialogs, EveryWayOfEndingADialogDeliversOnceOnTheMessageThreadBeforeTheFadeOut)
{
    // atOnce means the callback runs inside the action; nextTurn means the result is posted and
    // only arrives when the message queue is drained.
    enum class When { atOnce, nextTurn };

    struct Case
    {
        const char* what;
        bool nameDialog;
        std::function<void (EmbeddedDialogHost&)> act;
        int expectedCode;
        When when;
    };

    // In "Escape, then confirm clicked before the Escape arrives", the click delivers 1 at once
    // and the posted Escape later adds no second call. "Return on the focused cancel button" still
    // expects code 1 on the next turn.
    const Case cases[] = {
        { "confirm button", false, [this] (EmbeddedDialogHost& h) { driver->click (centre (body<ConfirmContent> (h).confirmButton)); }, 1, When::atOnce },
        { "cancel button", false, [this] (EmbeddedDialogHost& h) { driver->click (centre (body<ConfirmContent> (h).cancelButton)); }, 0, When::atOnce },
        { "double click on confirm", false, [this] (EmbeddedDialogHost& h) { driver->doubleClick (centre (body<ConfirmContent> (h).confirmButton)); }, 1, When::atOnce },
        { "SAVE button", true, [this] (EmbeddedDialogHost& h) { driver->click (centre (body<PresetNameContent> (h).confirmButton)); }, 1, When::atOnce },
        { "Return in the name field", true, [this] (EmbeddedDialogHost&) { driver->key (juce::KeyPress::returnKey); }, 1, When::atOnce },
        { "Return at the host", false, [this] (EmbeddedDialogHost&) { driver->key (juce::KeyPress::returnKey); }, 1, When::nextTurn },
        { "Escape at the host", false, [this] (EmbeddedDialogHost&) { driver->key (juce::KeyPress::escapeKey); }, 0, When::nextTurn },
        { "Escape twice", false, [this] (EmbeddedDialogHost&) { driver->key (juce::KeyPress::escapeKey); driver->key (juce::KeyPress::escapeKey); }, 0, When::nextTurn },
        { "Escape, then confirm clicked before the Escape arrives", false,
          [this] (EmbeddedDialogHost& h) { driver->key (juce::KeyPress::escapeKey); driver->click (centre (body<ConfirmContent> (h).confirmButton)); }, 1, When::atOnce },
        { "Return on the focused cancel button", false,
          [this] (EmbeddedDialogHost& h) { body<ConfirmContent> (h).cancelButton.grabKeyboardFocus(); driver->key (juce::KeyPress::returnKey); }, 1, When::nextTurn },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Outcome outcome;

        if (c.nameDialog)
            askName (outcome);
        else
            confirm (outcome);

        // Each case must start from exactly one dialog, or top() could pick a leftover from the
        // case before.
        ASSERT_EQ (hosts().size(), 1u);
        auto& host = top();
        // 250 ms covers the whole fade-in; in ADialogOpenedFromAResultStacks, 125 ms of fade-out
        // gives half the dim.
        advance (250.0);

        c.act (host);
        // Before any draining, only the synchronous paths have delivered.
        EXPECT_EQ (outcome.calls, c.when == When::atOnce ? 1 : 0);

        // Lets posted results arrive; each case then has exactly one delivery.
        UserDriver::drainMessages();
        EXPECT_EQ (outcome.calls, 1);
        EXPECT_EQ (outcome.code, c.expectedCode);
        EXPECT_TRUE (outcome.onMessageThread);
        // anyHostFadingOut was sampled inside the callback, so this checks the order: the result
        // first, then the fade-out.
        EXPECT_FALSE (outcome.anyHostFadingOut) << "the result comes before the dialog starts to fade out";

        EXPECT_TRUE (host.isDismissing()) << "a delivered result closes the dialog";
        // A second full fade span, then a drain, lets the dismissed host finish and be removed.
        advance (250.0);
        UserDriver::drainMessages();
        // Both the list and the editor's count must be back to zero before the next case opens its
        // dialog.
        EXPECT_TRUE (editor->dialogs.empty());
        EXPECT_EQ (editor->dialogCount, 0);
        EXPECT_EQ (outcome.calls, 1);
    }
}

TEST_F (EditorDialogs, AOneButtonNoteStillCancelsWithEscape)
{
    Outcome outcome;
    // An empty cancel text makes this a one-button note.
    confirm (outcome, {});
    auto& note = body<ConfirmContent> (top());
    EXPECT_FALSE (note.cancelButton.isVisible());
    advance (250.0);

    driver->key (juce::KeyPress::escapeKey);
    UserDriver::drainMessages();
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_EQ (outcome.code, 0);
}

TEST_F (EditorDialogs, ClicksOnTheDimAndOnTheEditorBeneathDoNothing)
{
    Outcome outcome;
    confirm (outcome);
    advance (250.0);
    // Read before the clicks, so any toggle through the dim would show as a changed value.
    const auto bypassBefore = editorTest::plainValue (processor, "bypassOn");

    driver->click (centre (editor->bypassToggle));
    // A point near the editor's corner, on the dim and away from the dialog.
    driver->click ({ 6.0f, 6.0f });
    UserDriver::drainMessages();

    EXPECT_EQ (outcome.calls, 0);
    EXPECT_EQ (editorTest::plainValue (processor, "bypassOn"), bypassBefore) << "the pedal under the dim takes no clicks";
    EXPECT_EQ (editor->dialogs.size(), 1u);
}

//==============================================================================
TEST_F (EditorDialogs, ADialogOpenedFromAResultStacksAndTheDimNeverJumps)
{
    Outcome nameOutcome, overwriteOutcome;
    // The result callback opens a second dialog from inside the first one's delivery. Because
    // results arrive before fade-out, the first host is still fully shown when the second is
    // created.
    QorxDialog::showPresetName (editor.get(), "Save preset", "Name your preset.", "Glue",
                                [this, &nameOutcome, &overwriteOutcome] (int code, const juce::String& text)
                                {
                                    recordWithText (nameOutcome) (code, text);
                                    QorxDialog::showConfirm (editor.get(), "Overwrite preset", "\"" + text + "\" exists. Overwrite it?",
                                                             "Overwrite", "Cancel", record (overwriteOutcome));
                                });
    advance (250.0);
    auto* nameHost = &top();

    // Typing replaces the selected default, so the field holds "Glue" after it.
    driver->type ("Glue");
    // Return in the name field delivers at once, so the overwrite dialog exists before any
    // draining.
    driver->key (juce::KeyPress::returnKey);
    ASSERT_EQ (nameOutcome.calls, 1);
    EXPECT_EQ (nameOutcome.text, juce::String ("Glue"));

    ASSERT_EQ (hosts().size(), 2u) << "the new dialog is on top while the old one fades out beneath it";
    auto* overwriteHost = hosts().back();
    EXPECT_EQ (editor->topDialog.getComponent(), overwriteHost);
    EXPECT_TRUE (nameHost->isDismissing());
    EXPECT_TRUE (overwriteHost->isPaintingDim());
    // The new top host takes the dim over at full level instead of fading it in again.
    EXPECT_FLOAT_EQ (overwriteHost->getDimLevel(), 1.0f) << "the dim stays up";
    expectOneDimPainter();

    advance (250.0);
    ASSERT_EQ (hosts().size(), 1u);
    EXPECT_EQ (hosts().front(), overwriteHost);
    EXPECT_TRUE (overwriteHost->hasKeyboardFocus (true)) << "the remaining dialog keeps the focus";
    EXPECT_FLOAT_EQ (overwriteHost->getDimLevel(), 1.0f);

    driver->key (juce::KeyPress::escapeKey);
    UserDriver::drainMessages();
    EXPECT_EQ (overwriteOutcome.calls, 1);
    EXPECT_EQ (overwriteOutcome.code, 0);
    // Half of the 250 ms fade-out leaves the dim level near 0.5.
    advance (125.0);
    EXPECT_NEAR (overwriteHost->getDimLevel(), 0.5f, 1.0e-3f) << "the last dialog takes the dim with it";
    advance (125.0);
    EXPECT_TRUE (editor->dialogs.empty());
    EXPECT_EQ (editor->topDialog.getComponent(), nullptr);
}

TEST_F (EditorDialogs, FocusReturnsToTheDialogBelowWhenTheTopOneCloses)
{
    Outcome below, above;
    askName (below);
    advance (250.0);
    auto* lower = &top();
    confirm (above);
    advance (250.0);
    auto* upper = &top();
    ASSERT_NE (lower, upper);
    EXPECT_TRUE (upper->hasKeyboardFocus (true));
    // With the confirm dialog on top, the name field below must not count as the focused text
    // editor.
    EXPECT_FALSE (TambrixAudioProcessorEditor::isTextEditorFocused());

    // A button click delivers at once, so no drain is needed before the count.
    driver->click (centre (body<ConfirmContent> (*upper).cancelButton));
    EXPECT_EQ (above.calls, 1);
    advance (250.0);

    ASSERT_EQ (hosts().size(), 1u);
    EXPECT_EQ (editor->topDialog.getComponent(), lower);
    EXPECT_TRUE (lower->hasKeyboardFocus (true));
    // The focus goes back to the text field inside the lower dialog, not only to its host.
    EXPECT_TRUE (TambrixAudioProcessorEditor::isTextEditorFocused()) << "back in the name field it had";

    // Keys now reach the dialog below: the user goes on typing and confirms.
    driver->type ("Bass");
    driver->key (juce::KeyPress::returnKey);
    EXPECT_EQ (below.calls, 1);
    EXPECT_EQ (below.code, 1);
    EXPECT_EQ (below.text, juce::String ("Bass"));
}

TEST_F (EditorDialogs, TheWindowRegainingTheFocusGivesItBackToTheNameField)
{
    Outcome outcome;
    askName (outcome);
    advance (250.0);
    auto& field = body<PresetNameContent> (top()).textField;
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    // The window deactivated and activated again: the framework hands the focus to the editor.
    editor->getPeer()->handleFocusLoss();
    editor->grabKeyboardFocus();
    // The editor passes its focus on to the open dialog's name field.
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    driver->type ("Keys");
    EXPECT_EQ (field.getText(), juce::String ("Keys"));
}

TEST_F (EditorDialogs, TheEditorRestackingWhileTheUserTypesKeepsTheFocusInTheNameField)
{
    Outcome outcome;
    askName (outcome, "My Preset");
    advance (250.0);
    auto& field = body<PresetNameContent> (top()).textField;
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_TRUE (TambrixAudioProcessorEditor::isTextEditorFocused());

    // Host automation toggles bypass: the editor's tick re-applies the dimming and restacks.
    editorTest::automate (processor, "bypassOn", 1.0f);
    // About five of the editor's 16 ms ticks, enough for the tick to apply the bypass dimming.
    editorTest::runTicks (80);
    // Called directly to force a restack while the field holds the focus.
    editor->updateZOrder();

    EXPECT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_EQ (editor->topDialog.getComponent(), &top());
    EXPECT_EQ (editor->getChildren().getLast(), &top()) << "the dialog stays above everything";
    // While a dialog is open, the bypass overlay stays hidden even though bypass is on.
    EXPECT_FALSE (editor->bypassDimOverlay.isVisible()) << "the dialog paints the only dim";

    driver->type ("Bass");
    EXPECT_EQ (field.getText(), juce::String ("Bass")) << "typing replaced the selected default name";
}

TEST_F (EditorDialogs, ClosingTheLastDialogWhileBypassedBringsTheBypassDimBack)
{
    editorTest::automate (processor, "bypassOn", 1.0f);
    editorTest::runTicks (80);
    ASSERT_TRUE (editor->bypassDimOverlay.isVisible());

    Outcome outcome;
    confirm (outcome);
    advance (250.0);
    // Opening the dialog hid the bypass overlay, so the dialog's dim is the only one.
    EXPECT_FALSE (editor->bypassDimOverlay.isVisible());

    driver->click (centre (body<ConfirmContent> (top()).confirmButton));
    advance (250.0);
    ASSERT_TRUE (editor->dialogs.empty());
    EXPECT_TRUE (editor->bypassDimOverlay.isVisible());
    // The overlay comes back in its fade-in-and-hold mode, not at a fixed state.
    EXPECT_EQ (editor->bypassDimOverlay.getMode(), (int) EphemeralOverlay::fadeInHold);
}

//==============================================================================
TEST_F (EditorDialogs, TheNameFieldHandsOnEmptyAndOverLongNamesAsTyped)
{
    struct Case
    {
        const char* what;
        juce::String typed;     // replaces the selected default; empty: the default is deleted
    };

    const Case cases[] = {
        { "empty", {} },
        { "over-long", longName },
        { "characters a file name cannot hold", "A/B: \"mix\"?" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Outcome outcome;
        askName (outcome, "My Preset");
        advance (250.0);
        auto& field = body<PresetNameContent> (top()).textField;
        // "My Preset" is 9 characters, so the selection runs from 0 to 9.
        EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 9)) << "the default name is selected";

        if (c.typed.isEmpty())
            driver->key (juce::KeyPress::backspaceKey);
        else
            driver->type (c.typed);

        driver->key (juce::KeyPress::returnKey);
        ASSERT_EQ (outcome.calls, 1);
        EXPECT_EQ (outcome.code, 1);
        // The text must match what was typed, including all 329 characters of the long name and
        // the slash, colon, quotes and question mark.
        EXPECT_EQ (outcome.text, c.typed) << "the caller judges the name; the dialog hands it on whole";
        // Lets this dialog finish fading out before the next case opens one.
        advance (250.0);
    }
}

TEST_F (EditorDialogs, TheCodeOnlyNameDialogDeliversTheCode)
{
    int calls = 0, code = -1;
    QorxDialog::showPresetName (editor.get(), "Save preset", "Name your preset.", "X",
                                [&calls, &code] (int c) { ++calls; code = c; });
    advance (250.0);
    // Cancel on the name dialog delivers code 0 at once.
    driver->click (centre (body<PresetNameContent> (top()).cancelButton));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (code, 0);
}

//==============================================================================
TEST_F (EditorDialogs, ClosingTheEditorWithDialogsOpenRunsNoResultLater)
{
    // Runs with one, two and three dialogs in different states; the editor is closed and reopened
    // each round.
    for (int count = 1; count <= 3; ++count)
    {
        SCOPED_TRACE (juce::String (count) + " dialogs");
        Outcome outcomes[3];

        // The first is fully shown with an Escape on its way; the second was confirmed and is
        // fading out; the third is half-way through its fade-in.
        confirm (outcomes[0], "Cancel", "First");
        advance (250.0);
        // This Escape is posted; it has not been delivered when the editor closes.
        driver->key (juce::KeyPress::escapeKey);

        if (count >= 2)
        {
            askName (outcomes[1]);
            advance (250.0);
            driver->key (juce::KeyPress::returnKey);
            EXPECT_EQ (outcomes[1].calls, 1);
        }

        if (count >= 3)
        {
            confirm (outcomes[2], "Cancel", "Third");
            // 100 ms leaves the third dialog part-way through its 250 ms fade-in.
            advance (100.0);
            driver->key (juce::KeyPress::escapeKey);
        }

        ASSERT_EQ ((int) editor->dialogs.size(), count);
        // For two dialogs this is 1: the name dialog's Return delivered at once, while the first
        // dialog's Escape is still pending.
        const int deliveredBefore = outcomes[0].calls + outcomes[1].calls + outcomes[2].calls;

        close();  // the host closes the window: driver and editor go
        // Pumps the loop so any posted result and fade timer would come due; moving nowMs then
        // pumping again covers fades waiting on the clock.
        UserDriver::pump (60);  // posted results and fade timers come due
        nowMs += 1000.0;
        UserDriver::pump (40);

        EXPECT_EQ (outcomes[0].calls + outcomes[1].calls + outcomes[2].calls, deliveredBefore);
        // Reopens so the next round, and TearDown, find an editor.
        open();
        ASSERT_NE (editor, nullptr);
    }
}

TEST_F (EditorDialogs, ClosingTheEditorFromAnotherThreadWithDialogsOpenRunsNoResult)
{
    // Hosts may destroy the window on a thread of their own; the editor then waits for the
    // message thread, which keeps running its loop here.
    Outcome first, second;
    confirm (first);
    advance (250.0);
    driver->key (juce::KeyPress::escapeKey);
    askName (second);
    advance (100.0);
    ASSERT_EQ (editor->dialogs.size(), 2u);

    // The same steps as close(), except that the editor itself is destroyed on another thread.
    processor.removeListener (&gestures);
    driver.reset();
    std::atomic<bool> destroyed { false };
    std::thread closer ([this, &destroyed]
    {
        editor.reset();
        destroyed = true;
    });

    // Bounds the wait at 5 s, so a stuck close ends the loop and fails the assertion below.
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + 5000.0;

    while (! destroyed && juce::Time::getMillisecondCounterHiRes() < giveUpAt)
        UserDriver::pump (5);

    // The posted Escape may still be delivered while the closing thread waits for the message
    // thread: the editor is whole until then. Nothing may arrive once it is gone.
    const int deliveredWhileOpen = first.calls + second.calls;
    closer.join();
    ASSERT_TRUE (destroyed.load());
    nowMs += 1000.0;
    UserDriver::pump (60);
    EXPECT_EQ (first.calls + second.calls, deliveredWhileOpen);
    // The name dialog was still fading in and was never answered, so it must not deliver anything.
    EXPECT_EQ (second.calls, 0);

    // TearDown calls close(), which expects an editor to exist.
    open();
}

TEST_F (EditorDialogs, ADialogRemovedWhileItsResultIsOnTheWayDeliversNothing)
{
    Outcome outcome;
    confirm (outcome);
    advance (100.0);            // still fading in
    // This Escape is posted; the next line removes the host before the Escape is delivered.
    driver->key (juce::KeyPress::escapeKey);
    // Removes the dialog without a fade; the list is empty right after the drain.
    editor->removeDialog (&top());
    UserDriver::drainMessages();
    EXPECT_EQ (outcome.calls, 0);
    EXPECT_TRUE (editor->dialogs.empty());
}

TEST_F (EditorDialogs, ADialogRemovedWithoutFadeHandsTheDimToTheOneBelow)
{
    Outcome a, b;
    confirm (a, "Cancel", "Below");
    advance (250.0);
    auto* below = &top();
    confirm (b, "Cancel", "Above");
    advance (250.0);

    // Removing the top host without a fade must hand the dim and the focus straight to the one
    // below it.
    editor->removeDialog (&top());
    ASSERT_EQ (hosts().size(), 1u);
    EXPECT_TRUE (below->isPaintingDim());
    EXPECT_FLOAT_EQ (below->getDimLevel(), 1.0f);
    EXPECT_TRUE (below->hasKeyboardFocus (true));
}

//==============================================================================
TEST_F (EditorDialogs, CallsFromAnotherThreadArePostedToTheMessageThread)
{
    Outcome outcome;
    confirm (outcome);
    advance (250.0);
    auto* host = &top();

    // A result from elsewhere is delivered on the message thread.
    auto finish = host->onResult;
    std::thread ([finish] { finish (1); }).join();
    // The call from the other thread is only posted; nothing is delivered until the drain.
    EXPECT_EQ (outcome.calls, 0);
    UserDriver::drainMessages();
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_TRUE (outcome.onMessageThread);
    advance (250.0);
    ASSERT_TRUE (editor->dialogs.empty());

    // Closing and removing from elsewhere go through the fade-out on the message thread.
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE (way == 0 ? "closeDialog" : "removeDialog");
        Outcome other;
        confirm (other);
        advance (250.0);
        auto* h = &top();
        auto* e = editor.get();

        // Both ways of ending a dialog from another thread must leave the host untouched until the
        // message thread runs.
        std::thread ([e, h, way]
        {
            if (way == 0)
                TambrixAudioProcessorEditor::closeDialog (e, h);
            else
                e->removeDialog (h);
        }).join();

        EXPECT_FALSE (h->isDismissing()) << "nothing changed on the other thread";
        UserDriver::drainMessages();
        EXPECT_TRUE (h->isDismissing());
        advance (250.0);
        EXPECT_TRUE (editor->dialogs.empty());
        // Closing or removing a dialog ends it without calling its result.
        EXPECT_EQ (other.calls, 0) << "closing is not a result";
    }
}

TEST_F (EditorDialogs, APostedCloseThatArrivesAfterTheEditorClosedDoesNothing)
{
    Outcome outcome;
    confirm (outcome);
    advance (250.0);
    auto* host = &top();
    auto* e = editor.get();
    // Posts a close for this host, which is destroyed by close() before the drain runs it.
    std::thread ([e, host] { TambrixAudioProcessorEditor::closeDialog (e, host); }).join();

    close();
    UserDriver::drainMessages();
    EXPECT_EQ (outcome.calls, 0);
    open();
}

TEST_F (EditorDialogs, HelpersStopTheTestWhenWhatTheyNeedIsMissing)
{
    // No dialog is open: the helpers that hand one on must fail the test, not crash the run.
    testSupport::expectStopsWithFailure ([this] { top().isDismissing(); });

    Outcome outcome;
    confirm (outcome);
    // The open dialog is a confirm, so asking for a name body must fail.
    testSupport::expectStopsWithFailure ([this] { body<PresetNameContent> (top()).textField.getText(); });
    testSupport::expectStopsWithFailure ([this] { editorTest::parameter (processor, "noSuchParameter").getValue(); });

    // With the editor off the desktop, the driver has nowhere to send keys and must stop the test.
    editor->removeFromDesktop();
    testSupport::expectStopsWithFailure ([this] { driver->key (juce::KeyPress::escapeKey); });
    EXPECT_EQ (outcome.calls, 0);
}

TEST_F (EditorDialogs, NothingIsShownWithoutAnEditor)
{
    Outcome outcome;
    // A null editor shows nothing and never calls back.
    QorxDialog::showConfirm (nullptr, "T", "M", "OK", {}, record (outcome));
    // A call from another thread, even with a live editor, shows nothing here, even after the
    // drain.
    std::thread ([this, &outcome] { QorxDialog::showConfirm (editor.get(), "T", "M", "OK", {}, record (outcome)); }).join();
    UserDriver::drainMessages();
    EXPECT_TRUE (editor->dialogs.empty());
    EXPECT_EQ (outcome.calls, 0);
}

//==============================================================================
TEST_F (EditorDialogs, PicturesOfADialogOverTheWholeEditor)
{
    Outcome outcome;
    QorxDialog::showConfirm (editor.get(), "Delete preset", "Delete \"Glue Factory Copy\"? This cannot be undone.", "Delete", "Cancel", record (outcome));
    advance (250.0);
    // A few editor ticks, so the dimmed state is painted before the snapshot.
    editorTest::runTicks (40);

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        // The editor is 512 logical pixels wide, so the image is 512 pixels wide at scale 1 and
        // 1024 at scale 2.
        ASSERT_EQ (image.getWidth(), juce::roundToInt (512 * scale));
        uiSnapshot::saveSnapshot ("editor-dialog-" + juce::String (juce::roundToInt (scale * 100)), image);

        // The corner of the editor is dimmed: darker than the same corner with no dialog.
        const auto corner = image.getPixelAt (juce::roundToInt (4 * scale), juce::roundToInt (300 * scale));
        EXPECT_LT (corner.getBrightness(), 0.2f);
    }
}
