/*
 * Checks the wrapper that draws the main editor at 75, 100, 150 or 200 percent inside a fake host
 * window, driven by simulated clicks and keys. Each test opens the wrapper through the fixture,
 * waits for the size to settle, then acts on it and inspects the wrapper's surface state (current,
 * pending and saved percent, and menu state), the host's size and the settings file. A size is
 * first asked of the host, adopted only once the host shows it, and only then stored. The settings
 * file is shared by every case, so cases that plant something at its path clear it first.
 */
#include "RescaleFixture.h"

#include "aax/AaxAutomation.h"
#include "aax/PhysicalKeyState.h"
#include "support/Require.h"
#include "support/UiSnapshot.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/dialogs/QorxDialog.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace rescaleTest;

namespace
{
    using RescaleWrapper = RescaleFixture;

    // One start-up case: a trace name, a step that plants something at the settings path, and the
    // percent the wrapper must open at.
    struct StoredCase
    {
        const char* name;
        std::function<void()> prepare;
        int expectedPercent;
    };

    /** A settings file just under the reader's 64 KB cap that is nothing but nesting: over 21,000
        levels, one parser call each. */
    juce::String deeplyNestedSettings()
    {
        // Each "<a>" is three characters, so 21,000 of them come to 63,000 characters, and none is
        // closed, so the text is both very deep and unbalanced.
        return "<PROPERTIES>" + juce::String::repeatedString ("<a>", 21000) + "<VALUE name=\"percent\" val=\"200\"/>";
    }

    // The unscaled canvas is 512 by 528, scaled with integer arithmetic: 150 gives 768 by 792, 75
    // gives 384 by 396 and 200 gives 1024 by 1056.
    juce::Point<int> sizeOf (int percent) { return { 512 * percent / 100, 528 * percent / 100 }; }
}

//==============================================================================
TEST_F (RescaleWrapper, OpensAtTheStoredSizeAndNeverWritesAtStartUp)
{
    // The menu offers 75, 100, 150 and 200, so 125 counts as no size. Text, exponent notation, a
    // key in another case, broken or binary content, over-deep nesting and non-file entries must
    // all open at 100, without an error and without a hang.
    const StoredCase cases[] = {
        { "no settings file", [] {}, 100 },
        { "stored 200", [] { writeSettingsText (storedSettingsXml (200)); }, 200 },
        { "stored 75", [] { writeSettingsText (storedSettingsXml (75)); }, 75 },
        { "stored 150", [] { writeSettingsText (storedSettingsXml (150)); }, 150 },
        { "stored 125 is not a size", [] { writeSettingsText (storedSettingsXml (125)); }, 100 },
        { "stored text", [] { writeSettingsText ("<PROPERTIES><VALUE name=\"percent\" val=\"big\"/></PROPERTIES>"); }, 100 },
        { "stored 1e2", [] { writeSettingsText ("<PROPERTIES><VALUE name=\"percent\" val=\"1e2\"/></PROPERTIES>"); }, 100 },
        { "key in other case", [] { writeSettingsText ("<PROPERTIES><VALUE name=\"Percent\" val=\"200\"/></PROPERTIES>"); }, 100 },
        { "truncated xml", [] { writeSettingsText ("<PROPERTIES><VALUE name=\"percent\" val=\"20"); }, 100 },
        { "binary junk", [] { writeSettingsText (juce::String::repeatedString ("\x01\xff", 100)); }, 100 },
        { "empty file", [] { writeSettingsText ({}); }, 100 },
        { "64 KB of nesting", [] { writeSettingsText (deeplyNestedSettings()); }, 100 },
        { "a folder where the file goes", [] { settingsFile().createDirectory(); }, 100 },
        { "a pipe where the file goes (opening it would wait forever)",
          [] {
              settingsFile().getParentDirectory().createDirectory();
              // A named pipe: opening it for reading blocks until some writer opens it, so the
              // reader must decide not to open it.
              ASSERT_EQ (mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);
          },
          100 },
        { "a link to /dev/zero where the file goes (reading it would never end)",
          [] {
              settingsFile().getParentDirectory().createDirectory();
              // The link resolves to an endless stream of zero bytes, so a reader that reads until
              // the end would never return.
              ASSERT_EQ (symlink ("/dev/zero", settingsFile().getFullPathName().toRawUTF8()), 0);
          },
          100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes whatever the previous case left at the settings path, whether file, folder, pipe
        // or link.
        clearSettings();
        c.prepare();
        // A folder is recorded as the word folder, and an entry reporting no size is taken as
        // empty without being opened, so the test itself reads only files that have content.
        const auto before = settingsFile().isDirectory() ? juce::String ("folder")
                          : settingsFile().getSize() > 0 ? settingsFile().loadFileAsString() : juce::String();

        // Right after construction the wrapper's own size must already match the stored percent,
        // before the host has shown anything.
        open();
        // At construction nothing shows yet, so the stored size itself is asked for.
        EXPECT_EQ (juce::Point<int> (wrapper->getWidth(), wrapper->getHeight()), sizeOf (c.expectedPercent));
        // Once settled, the surface and the host must agree on the same percent.
        ASSERT_TRUE (waitForSettledSize());
        EXPECT_EQ (surface().currentPercent, c.expectedPercent);
        EXPECT_EQ (host->getWidth(), sizeOf (c.expectedPercent).x);
        // Leaves 450 ms for any deferred store to run before the file is compared with what was
        // there before.
        UserDriver::pump (450);

        const auto after = settingsFile().isDirectory() ? juce::String ("folder")
                         : settingsFile().getSize() > 0 ? settingsFile().loadFileAsString() : juce::String();
        EXPECT_EQ (after, before) << "a size applied at start-up was written";
        close();
    }
}

TEST_F (RescaleWrapper, MenuListsTheSizesInsideTheCanvas)
{
    open();
    ASSERT_TRUE (waitForSettledSize());
    // Four 32-point rows from y 4 give a height of 4 + 4 * 32 + 4 = 136.
    openMenu();

    auto& s = surface();
    ASSERT_NE (s.menu, nullptr);
    ASSERT_EQ (s.menu->rows.size(), 4u);
    EXPECT_EQ (s.menu->getWidth(), 80);
    EXPECT_EQ (s.menu->getHeight(), 136);

    const char* names[] = { "75%", "100%", "150%", "200%" };

    for (int i = 0; i < 4; ++i)
    {
        auto& row = *s.menu->rows[(size_t) i];
        EXPECT_EQ (row.getName(), names[i]);
        // Row tops are 4, 36, 68 and 100.
        EXPECT_EQ (row.getY(), 4 + 32 * i);
        // At 100 percent only the second row, 100%, is marked as current.
        EXPECT_EQ (row.isCurrent, i == 1);
        EXPECT_TRUE (row.isEnabled());
    }

    // Inside the main editor (so it scales with it), never a window of its own.
    auto* box = s.menuBoxRef.getComponent();
    // The box is a child of the main editor, so the wrapper's scaling applies to it too.
    EXPECT_EQ (box->getParentComponent(), pedal);
    EXPECT_FALSE (box->isOnDesktop());
    // In the editor's 512 by 528 space the box spans x 392 to 472 and y 384 to 520, inside the
    // canvas.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (392, 384, 80, 136));
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_EQ (s.menuState, qorxRescale::MenuState::Open);
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);
}

TEST_F (RescaleWrapper, ChoosingEachSizeResizesTheHostAndStoresItOnlyOnceAdopted)
{
    open();
    ASSERT_TRUE (waitForSettledSize());

    // Starting at 100, this order makes every step a real change and ends back at 100.
    for (const int percent : { 150, 200, 75, 100 })
    {
        SCOPED_TRACE (percent);
        const auto storedBefore = storedPercent();
        chooseSize (percent);

        // Asked for at once, but not stored before the host has shown it on two ticks.
        EXPECT_EQ (surface().pendingPercent, percent);
        EXPECT_TRUE (surface().pendingFromUser);
        EXPECT_EQ (storedPercent(), storedBefore);
        EXPECT_EQ (juce::Point<int> (host->getWidth(), host->getHeight()), sizeOf (percent));

        // The store waits until the host has adopted the size; 1.5 s is allowed for that.
        ASSERT_TRUE (waitUntil ([percent] { return storedPercent() == percent; }, 1500));
        EXPECT_EQ (surface().currentPercent, percent);
        EXPECT_EQ (surface().savedPercent, percent);
        EXPECT_TRUE (waitUntil ([this] { return surface().menuState == qorxRescale::MenuState::Closed; }, 500));

        // The whole canvas is drawn at that size: the main editor keeps its own layout.
        EXPECT_EQ (pedal->getBounds(), juce::Rectangle<int> (0, 0, 512, 528));
        // Mapped through the wrapper's scale, the 512 by 528 editor covers the whole scaled area,
        // e.g. 768 by 792 at 150.
        EXPECT_EQ (host->getLocalArea (pedal, pedal->getLocalBounds()), juce::Rectangle<int> (0, 0, sizeOf (percent).x, sizeOf (percent).y));
    }

    // The next opening reads it back.
    close();
    // With no window open, 150 is planted directly, so 512 * 150 / 100 = 768 is expected.
    writeSettingsText (storedSettingsXml (150));
    open();
    EXPECT_EQ (wrapper->getWidth(), 768);
}

TEST_F (RescaleWrapper, AHostThatRefusesTheSizeKeepsTheOldOneAndNothingIsStored)
{
    open();
    ASSERT_TRUE (waitForSettledSize());
    // From here on the fake host ignores size requests.
    host->answer = HostAnswer::refuse;

    chooseSize (150);
    EXPECT_EQ (surface().pendingPercent, 150);
    // A refused request leaves the host at the 100 percent width.
    EXPECT_EQ (host->getWidth(), 512);

    // While the request is outstanding the menu does not open.
    UserDriver::pump (400);
    // This click lands after 400 ms, while the request is still outstanding.
    driver->click (resizeButtonCentre());
    UserDriver::pump (100);
    EXPECT_EQ (surface().menuBoxRef.getComponent(), nullptr);

    // After 1.5 s the wrapper gives up and asks again for the last size the host showed.
    ASSERT_TRUE (waitUntil ([this] { return surface().pendingPercent == 0; }, 2000));
    EXPECT_EQ (surface().currentPercent, 100);
    EXPECT_EQ (wrapper->getWidth(), 512);
    EXPECT_EQ (wrapper->getHeight(), 528);
    // Here storedPercent is read as -1 when nothing is stored.
    EXPECT_EQ (storedPercent(), -1) << "a size the host never showed was stored";

    // And the menu works again.
    host->answer = HostAnswer::adopt;
    // With the host adopting again, the next choice completes and is stored.
    chooseSize (200);
    ASSERT_TRUE (waitUntil ([] { return storedPercent() == 200; }, 1500));
}

TEST_F (RescaleWrapper, AHostThatGivesAnotherSizeGetsTheLastSeenSizeAskedAgain)
{
    open();
    ASSERT_TRUE (waitForSettledSize());
    // The fake host answers the next request once with a size of its own, 600 wide rather than
    // 768.
    host->answer = HostAnswer::changeOnce;

    chooseSize (150);
    EXPECT_EQ (host->getWidth(), 600);
    UserDriver::pump (600);
    // At 600 ms the request must still be pending, since the give-up comes only after 1.5 s.
    EXPECT_EQ (surface().pendingPercent, 150) << "given up before 1.5 s";

    // After giving up, the wrapper asks again for 100, so the host must return to 512 wide.
    ASSERT_TRUE (waitUntil ([this] { return surface().pendingPercent == 0 && host->getWidth() == 512; }, 1500));
    ASSERT_TRUE (waitForSettledSize());
    EXPECT_EQ (surface().currentPercent, 100);
    EXPECT_EQ (juce::Point<int> (host->getWidth(), host->getHeight()), sizeOf (100));
    UserDriver::pump (450);
    // Neither the 150 that was asked for nor the host's own size may be stored.
    EXPECT_EQ (storedPercent(), -1);
}

TEST_F (RescaleWrapper, EveryWayOfClosingTheMenuFadesItOut)
{
    // expectedPending is the percent left requested by the close, or 0 when the close chooses
    // nothing.
    struct CloseCase
    {
        const char* name;
        std::function<void()> close;
        int expectedPending;
    };

    // Row 2 is the 150% row, so only that case requests a size; it comes last, so the earlier
    // cases all run at 100.
    const CloseCase cases[] = {
        { "Escape", [this] { driver->key (juce::KeyPress::escapeKey); }, 0 },
        { "click outside the box", [this] { driver->click (onScreen ({ 100.0f, 300.0f })); }, 0 },
        { "click on the button", [this] { driver->click (resizeButtonCentre()); }, 0 },
        { "click on a row", [this] { driver->click (menuRowCentre (2)); }, 150 },
    };

    open();
    ASSERT_TRUE (waitForSettledSize());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openMenu();
        c.close();

        // Right after the action the menu is fading out, not yet gone.
        EXPECT_EQ (surface().menuState, qorxRescale::MenuState::Closing);
        EXPECT_EQ (surface().pendingPercent, c.expectedPending);
        bool takesClicks = true, childrenTakeClicks = true;
        // Both flags are preset to true, so the check fails unless the call clears them.
        surface().menuBoxRef->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        EXPECT_FALSE (takesClicks || childrenTakeClicks) << "a closing menu still takes clicks";

        // 600 ms covers the fade-out and the removal of the box.
        ASSERT_TRUE (waitUntil ([this] { return surface().menuBoxRef == nullptr; }, 600));
        EXPECT_EQ (surface().menuState, qorxRescale::MenuState::Closed);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        ASSERT_TRUE (waitForSettledSize());

        // Every close case except the row click leaves the size at 100.
        EXPECT_EQ (surface().currentPercent, c.expectedPending == 0 ? 100 : c.expectedPending);
    }

    // A press that began elsewhere and ends over the button does not open the menu.
    driver->press ({ 100.0f, 100.0f * scale() });
    driver->dragTo (resizeButtonCentre());
    driver->release (resizeButtonCentre());
    UserDriver::pump (100);
    EXPECT_EQ (surface().menuBoxRef.getComponent(), nullptr);
}

TEST_F (RescaleWrapper, MenuDoesNotOpenOverAnotherModalComponent)
{
    open();
    ASSERT_TRUE (waitForSettledSize());

    // A modal component of any kind inside the main editor must keep the size menu shut.
    juce::Component dialog;
    pedal->addAndMakeVisible (dialog);
    dialog.setBounds (100, 100, 200, 100);
    dialog.enterModalState (false, nullptr, false);

    driver->click (resizeButtonCentre());
    UserDriver::pump (100);
    EXPECT_EQ (surface().menuBoxRef.getComponent(), nullptr);

    // The dialog leaves modal state and is removed before openMenu, which needs the corner to work
    // again.
    dialog.exitModalState (0);
    pedal->removeChildComponent (&dialog);
    UserDriver::pump (50);
    openMenu();
}

TEST_F (RescaleWrapper, MenuDoesNotOpenOverADialogOfTheMainEditor)
{
    // show takes the result callback the dialog calls; button picks the control the user then
    // clicks.
    struct DialogCase
    {
        const char* name;
        std::function<void (std::function<void (int)>)> show;
        // The button the user then clicks, and the code it must deliver.
        std::function<juce::Component&()> button;
        int expectedCode;
    };

    // The last entry of the editor's dialog list is the top one; this gives null when there are no
    // dialogs or the top one is not an embedded host.
    const auto topBody = [this]() -> QorxDialog::QorxModalContent*
    {
        auto* top = pedal->dialogs.empty() ? nullptr : dynamic_cast<QorxDialog::EmbeddedDialogHost*> (pedal->dialogs.back().get());
        return top != nullptr ? top->getContent() : nullptr;
    };
    const auto confirmBody = [topBody]() -> QorxDialog::ConfirmContent&
    {
        // require fails the test with the given message when the cast gives null, otherwise it
        // gives a reference.
        return testSupport::require (dynamic_cast<QorxDialog::ConfirmContent*> (topBody()), "no question or message is open");
    };
    const auto nameBody = [topBody]() -> QorxDialog::PresetNameContent&
    {
        return testSupport::require (dynamic_cast<QorxDialog::PresetNameContent*> (topBody()), "no name dialog is open");
    };

    // Cancel on the question delivers 0, while OK on the message and confirm on the name dialog
    // deliver 1.
    const DialogCase cases[] = {
        { "question", [this] (auto onResult) { QorxDialog::showConfirm (pedal, "Delete preset", "Delete \"Glue\"? This cannot be undone.", "Delete", "Cancel", onResult); },
          [confirmBody]() -> juce::Component& { return confirmBody().cancelButton; }, 0 },
        { "message", [this] (auto onResult) { QorxDialog::showConfirm (pedal, "Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {}, onResult); },
          [confirmBody]() -> juce::Component& { return confirmBody().confirmButton; }, 1 },
        { "preset name", [this] (auto onResult) { QorxDialog::showPresetName (pedal, "Save Preset", "Enter a name for the new preset", "My Preset", onResult); },
          [nameBody]() -> juce::Component& { return nameBody().confirmButton; }, 1 },
    };

    open();
    ASSERT_TRUE (waitForSettledSize());

    // The same checks run at 100 and at 200 percent.
    for (const int percent : { 100, 200 })
    {
        // Only changes size when needed, then waits for that menu to close so each case starts
        // with it Closed.
        if (percent != surface().currentPercent)
        {
            chooseSize (percent);
            ASSERT_TRUE (waitForSettledSize());
            ASSERT_TRUE (waitUntil ([this] { return surface().menuState == qorxRescale::MenuState::Closed; }, 600));
        }

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (percent) + " %");
            int calls = 0, code = -1;
            // Counts the callbacks and keeps the last result code.
            c.show ([&calls, &code] (int result) { ++calls; code = result; });
            ASSERT_EQ (pedal->dialogs.size(), 1u);
            UserDriver::pump (300); // the fade-in
            // Rules out a pending size request as the reason the menu stays shut, so the dialog is
            // the only cause.
            ASSERT_EQ (surface().pendingPercent, 0) << "the menu would stay shut for another reason";

            driver->click (resizeButtonCentre());
            UserDriver::pump (50);
            EXPECT_EQ (surface().menuBoxRef.getComponent(), nullptr);
            EXPECT_EQ (surface().menuState, qorxRescale::MenuState::Closed);
            // Neither the dialog nor the menu is registered as a modal component.
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

            if (std::string (c.name) == "question")
                uiSnapshot::saveSnapshot ("rescale-corner-clicked-over-dialog-" + juce::String (percent),
                                          host->createComponentSnapshot (host->getLocalBounds()));

            auto& button = c.button();
            ASSERT_TRUE (button.isShowing());
            driver->click (centreOnScreen (button));
            // The dialog still takes the first click at once, even though the corner was clicked
            // just before.
            EXPECT_EQ (calls, 1) << "the first click on the dialog's button acts at once";
            EXPECT_EQ (code, c.expectedCode);

            // The dialog leaves the list after its fade-out; the count must stay at 1 through its
            // removal.
            ASSERT_TRUE (waitUntil ([this] { return pedal->dialogs.empty(); }, 2000));
            EXPECT_EQ (calls, 1);
        }

        // With the dialog gone the corner opens the menu again.
        openMenu();
        // Escape closes the menu again so the next size starts with it Closed.
        driver->key (juce::KeyPress::escapeKey);
        ASSERT_TRUE (waitUntil ([this] { return surface().menuState == qorxRescale::MenuState::Closed; }, 600));
    }
}

TEST_F (RescaleWrapper, ADeeplyNestedSettingsFileIsReadAsNoSettingsEvenOnASmallStack)
{
    // A host's message thread may have 1 MB of stack (the usual main-thread size on Windows):
    // reading or rewriting the settings must not recurse once per nesting level of the file.
    writeSettingsText (deeplyNestedSettings());
    const auto file = settingsFile();

    // Runs one read, one write and a read-back on a thread whose stack is limited to 1 MB.
    struct SmallStackThread : juce::Thread
    {
        explicit SmallStackThread (juce::File f) : juce::Thread ("settings reader", 1024 * 1024), file (std::move (f)) {}

        void run() override
        {
            // These are static functions of the file alone, so they run here without any editor.
            readPercent = qorxRescale::Surface::readStoredPercent (file);
            written = qorxRescale::Surface::writeStoredPercent (file, 150);
            readBack = qorxRescale::Surface::readStoredPercent (file);
        }

        juce::File file;
        int readPercent = -1, readBack = -1;
        bool written = false;
    } reader { file };

    ASSERT_TRUE (reader.startThread());
    // The 10 s limit turns a hang into a failure instead of a stuck run.
    ASSERT_TRUE (reader.waitForThreadToExit (10000));
    // The unusable nested file reads as the default 100.
    EXPECT_EQ (reader.readPercent, 100);
    EXPECT_TRUE (reader.written);
    EXPECT_EQ (reader.readBack, 150) << "the size chosen afterwards is stored over the broken file";
}

TEST_F (RescaleWrapper, UnwritableSettingsNeverBlockTheEditor)
{
    // A way to make storing the size impossible.
    struct BlockCase
    {
        const char* name;
        std::function<void()> block;
    };

    const BlockCase cases[] = {
        // Root can write anywhere, but not into a folder that is a plain file.
        { "a plain file where the settings folder goes",
          [] { ASSERT_TRUE (settingsFile().getParentDirectory().replaceWithText ("not a folder")); } },
        { "a folder where the settings file goes", [] { settingsFile().createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearSettings();
        c.block();
        open();
        ASSERT_TRUE (waitForSettledSize());

        chooseSize (150);
        ASSERT_TRUE (waitForSettledSize());
        UserDriver::pump (250);
        EXPECT_EQ (surface().currentPercent, 150);
        // The chosen size stays in effect for the open window even though it cannot be stored.
        EXPECT_EQ (surface().savedPercent, 150) << "the chosen size holds while the window is open";
        // 512 * 150 / 100 = 768.
        EXPECT_EQ (host->getWidth(), 768);

        // The editor still answers the user.
        const auto bypassBefore = processor.parameters.getParameter (ParameterIds::bypassOn)->getValue();
        driver->click (centreOnScreen (pedal->bypassToggle));
        UserDriver::pump (50);
        EXPECT_NE (processor.parameters.getParameter (ParameterIds::bypassOn)->getValue(), bypassBefore);
        chooseSize (100);
        ASSERT_TRUE (waitForSettledSize());
        UserDriver::pump (250);
        EXPECT_EQ (surface().currentPercent, 100);
        close();
    }
}

TEST_F (RescaleWrapper, ClosingTheWindowAtAnyMomentOfTheMenuIsHarmless)
{
    // How long to pump after the click on the corner, before the window is closed.
    const int pumpMs[] = {
        0,   // the click just made
        20,  // menu fading in
        300, // menu open
    };

    for (size_t i = 0; i < std::size (pumpMs); ++i)
    {
        SCOPED_TRACE ((int) i);
        open();
        ASSERT_TRUE (waitForSettledSize());
        driver->click (resizeButtonCentre());
        UserDriver::pump (pumpMs[i]);
        // Closing at each moment must leave no dangling timer or modal state behind, which the
        // next open would hit.
        close();
        UserDriver::pump (50);
    }

    // Closing while the menu fades out, with its modal exit still posted, and with a request out.
    open();
    ASSERT_TRUE (waitForSettledSize());
    // Chooses a size and closes at once, while the menu is still fading out and the request is
    // outstanding.
    chooseSize (150);
    close();
    UserDriver::pump (300);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

//==============================================================================
namespace
{
    // Marks only this processor as created for AAX, then resets the mark so later processors are
    // not.
    std::unique_ptr<TambrixAudioProcessor> makeAaxProcessor()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        auto p = std::make_unique<TambrixAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    // While it lives, the physical key state reports Ctrl, the system key and the left button held
    // down; the destructor clears the source again.
    struct ChordHeld
    {
        ChordHeld()
        {
            qorxAaxAutomation::setPhysicalKeyStateSource ([]
            {
                qorxAaxAutomation::PhysicalKeyState s;
                s.ctrl = true;
                s.systemKey = true;
                s.leftButton = true;
                return s;
            });
        }

        ~ChordHeld() { qorxAaxAutomation::setPhysicalKeyStateSource ({}); }
    };
}

// The AAX wrapper looks up controls in the window it was given, i.e. the scaled wrapper, so
// lookups must pass through to the main editor.
TEST (RescaleWrapperAax, HostAutomationQueriesReachTheMainEditorThroughTheScaledWrapper)
{
    clearSettings();
    // Stored 150 percent, so the wrapper opens 768 wide.
    writeSettingsText (storedSettingsXml (150));
    auto processor = makeAaxProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    auto* wrapper = dynamic_cast<qorxRescale::Editor*> (created.get());
    ASSERT_NE (wrapper, nullptr);
    auto* pedal = dynamic_cast<TambrixAudioProcessorEditor*> (&wrapper->getMainEditor());
    ASSERT_NE (pedal, nullptr);
    auto* shield = pedal->getGestureShield();
    ASSERT_NE (shield, nullptr);

    FakeHostWindow host;
    host.setSize (wrapper->getWidth(), wrapper->getHeight());
    host.addAndMakeVisible (*wrapper);
    UserDriver driver (host);
    ASSERT_TRUE (driver.hasWindow());
    ASSERT_EQ (wrapper->getWidth(), 768);

    for (auto* control : { (juce::Component*) &pedal->snapKnob, (juce::Component*) &pedal->outputFader })
    {
        // The control's centre in editor coordinates, times 1.5, gives that point in wrapper
        // coordinates at 150 percent.
        const auto centre = pedal->getLocalArea (control, control->getLocalBounds()).toFloat().getCentre() * 1.5f;
        const auto expected = control == &pedal->snapKnob ? ParameterIds::pedalSnap : ParameterIds::outputGain;
        ChordHeld chord;
        // A Ctrl-click while the chord is held.
        driver.click (centre, juce::ModifierKeys::ctrlModifier);

        // As the AAX wrapper asks: the component under the mouse in the window it was given,
        // then that component's parameter.
        auto* under = wrapper->getComponentAt (centre.roundToInt());
        // The gesture shield lies on top of the controls, so it is what is found under the point.
        EXPECT_EQ (under, shield);
        ASSERT_NE (under, nullptr);
        // The shield must resolve to the parameter of the control below it.
        EXPECT_EQ (wrapper->getControlParameterIndex (*under), processor->parameters.getParameter (expected)->getParameterIndex());
    }

    // Asked directly about the knob, rather than about the shield, the wrapper finds no parameter.
    EXPECT_EQ (wrapper->getControlParameterIndex (pedal->snapKnob), -1);
    EXPECT_EQ (wrapper->supportsHostMIDIControllerPresence (true), pedal->supportsHostMIDIControllerPresence (true));

    // The host context the host gave the wrapper reaches the main editor within a tick.
    EXPECT_EQ (pedal->getHostContext(), wrapper->getHostContext());

    // The wrapper is taken out of the host window before it is destroyed.
    host.removeChildComponent (wrapper);
    created.reset();
    clearSettings();
}
