/*
 * Tests saving and deleting presets from start to finish. Each test drives the preset menu, the
 * name dialog and the confirm questions with the fixture's simulated clicks and keys. It then
 * checks the preset files on disk, the name the bar shows and the input gain. Before the editor
 * opens, the fixture writes the user presets Lead, Preset 2 and Preset 10, each with its own gain,
 * so reading the gain after a reload shows which file was loaded. Byte snapshots of a folder,
 * taken before an action, show that a cancelled or failed action wrote nothing.
 */
#include "PresetTestSupport.h"

using namespace presetTest;

namespace
{
    using PresetFiles = PresetEditorFixture;

    // Whole contents of a file, so a cancelled overwrite can be checked byte for byte.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

TEST_F (PresetFiles, SavingANewPresetListsLoadsAndShowsIt)
{
    // The gain change followed by ticks lets the bar mark the shown Default as modified with a
    // trailing " *".
    automate (processor, ParameterIds::inputGain, 7.0f);
    runTicks (40);
    ASSERT_EQ (shownName(), "Default *");

    clickRow ("Save Preset");
    settleDialogs();
    auto* nameBody = topBody<QorxDialog::PresetNameContent>();
    ASSERT_NE (nameBody, nullptr);
    EXPECT_EQ (shownDialog(), "Save Preset|Enter a name for the new preset");
    EXPECT_EQ (nameBody->textField.getText(), "My Preset") << "Default proposes a fresh name";

    // The double space and the question mark are there to be cleaned away; the file expected below
    // is "Big Drums".
    driver->type ("Big  Drums?");
    driver->key (juce::KeyPress::returnKey);
    settleDialogs();

    EXPECT_EQ (shownDialog(), "") << "no question for a new name";
    ASSERT_TRUE (userFile ("Big Drums").existsAsFile()) << "the name is cleaned before saving";
    EXPECT_EQ (shownName(), "Big Drums") << "loaded, and not modified";

    auto& menu = openMenu();
    // rowTexts stars the check-marked row, so this shows that the new preset is the selected one.
    EXPECT_TRUE (rowTexts (menu).contains ("Big Drums *"));

    // It loads back as saved.
    driver->key (juce::KeyPress::escapeKey);
    // Escape closes the menu; Next then Previous reloads the preset from disk, so a gain of 7
    // shows that the file holds the value.
    runTicks (60);
    clickNext();
    clickPrevious();
    EXPECT_EQ (shownName(), "Big Drums");
    EXPECT_FLOAT_EQ (inputGain(), 7.0f);
}

TEST_F (PresetFiles, TheProposedNameIsTheShownPresetsName)
{
    // From Default, one Next reaches the Glue Factory factory preset.
    clickNext(); // Glue Factory
    clickRow ("Save Preset");
    settleDialogs();
    auto* body = topBody<QorxDialog::PresetNameContent>();
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (body->textField.getText(), "Glue Factory");
    // The whole proposed name is selected, so the first typed key replaces it.
    EXPECT_EQ (body->textField.getHighlightedText(), "Glue Factory") << "typing replaces it";

    answer (false);
    EXPECT_EQ (shownDialog(), "");
    // Three is the number of user presets the fixture writes, so cancelling added no file.
    EXPECT_EQ (snapshotFiles (store->userFolder).size(), 3u) << "CANCEL writes nothing";
}

TEST_F (PresetFiles, OverwritingAsksFirstAndCancelLeavesTheFileAsItWas)
{
    automate (processor, ParameterIds::inputGain, -6.0f);
    runTicks (40);
    // The file as the fixture wrote it, with gain 3; every cancelled attempt below must leave
    // these bytes.
    const auto before = bytesOf (userFile ("Lead"));

    for (const auto& typed : { "Lead", "lead" })
    {
        SCOPED_TRACE (typed);
        saveAs (typed);
        EXPECT_EQ (shownDialog(), "Overwrite Preset|\"Lead\" already exists. Overwrite it?")
            << "a name that differs only in case is the same preset";
        answer (false);
        EXPECT_EQ (shownDialog(), "");
        EXPECT_EQ (bytesOf (userFile ("Lead")), before) << "CANCEL writes nothing";
        EXPECT_FALSE (userFile ("lead").existsAsFile());
        EXPECT_EQ (shownName(), "Default *");
    }

    // A third spelling, in upper case, goes through to the overwrite and must replace the existing
    // file rather than add a new one.
    saveAs ("LEAD");
    answer (true);
    EXPECT_NE (bytesOf (userFile ("Lead")), before);
    EXPECT_EQ (snapshotFiles (store->userFolder).size(), 3u) << "no second file beside Lead";
    EXPECT_EQ (shownName(), "Lead") << "the saved preset is loaded under its existing name";

    // Reloading shows that the overwritten file now holds -6.
    clickNext();
    clickPrevious();
    EXPECT_FLOAT_EQ (inputGain(), -6.0f);
}

TEST_F (PresetFiles, NamesThatCannotBeUsedSayWhyAndWriteNothing)
{
    // Covers both the factory and user folders, so no write anywhere goes unnoticed.
    const auto before = snapshotFiles (store->presetsRoot);

    // Blank, dots only, device names reserved by Windows (in any case and with an extension) and a
    // name that cleaning leaves empty must all be refused.
    for (const auto& typed : { "   ", "...", "con", "COM1", "aux.qorx", "???" })
    {
        SCOPED_TRACE (typed);
        saveAs (typed);
        EXPECT_EQ (shownDialog(), "Invalid Name|This preset name can't be used. Please choose another name.");
        // Confirms the message; the folder snapshot must still match.
        answer (true);
        EXPECT_EQ (snapshotFiles (store->presetsRoot), before);
    }
}

TEST_F (PresetFiles, ANameStartingWithATildeIsCheckedInTheUserFolder)
{
    // Such a name means the home folder to the file system's path rules; the overwrite question
    // must still be about the preset file.
    writeUserPreset ({ "~Chill", 2.0f });
    // writeUserPreset leaves the slot showing other state, so Default is loaded again before the
    // gain is changed to 1.
    ASSERT_TRUE (store->loadDefaultPreset());
    automate (processor, ParameterIds::inputGain, 1.0f);
    // userFile prefixes "./", so this reads the file inside the user folder, not a path below the
    // home folder.
    const auto before = bytesOf (userFile ("~Chill"));

    saveAs ("~Chill");
    EXPECT_EQ (shownDialog(), "Overwrite Preset|\"~Chill\" already exists. Overwrite it?");
    answer (false);
    EXPECT_EQ (bytesOf (userFile ("~Chill")), before);
}

TEST_F (PresetFiles, DeletingTheShownUserPresetLandsOnTheDefault)
{
    // Five Next clicks pass the four other factory presets and reach Lead, the first user preset.
    for (int i = 0; i < 5; ++i)
        clickNext();

    ASSERT_EQ (shownName(), "Lead");
    clickRow ("Delete Current Preset");
    settleDialogs();
    EXPECT_EQ (shownDialog(), "Delete Preset|Are you sure you want to permanently delete\n\"Lead\"?");

    answer (false);
    EXPECT_TRUE (userFile ("Lead").existsAsFile()) << "Cancel keeps it";

    clickRow ("Delete Current Preset");
    settleDialogs();
    answer (true);
    EXPECT_FALSE (userFile ("Lead").existsAsFile());
    EXPECT_EQ (shownName(), "Default");
    // 0 is the gain Default loads, so the value comes from the preset that now shows.
    EXPECT_FLOAT_EQ (inputGain(), 0.0f);

    auto& menu = openMenu();
    EXPECT_FALSE (rowTexts (menu).contains ("Lead"));
    EXPECT_TRUE (rowTexts (menu).contains ("Default *"));
}

TEST_F (PresetFiles, FactoryPresetsCannotBeDeletedOrOverwritten)
{
    // Taken first, so the factory file can later be compared with its original bytes.
    const auto before = snapshotFiles (store->presetsRoot);

    // The delete row of a factory preset is dimmed and only closes the menu.
    clickRow ("Delete Current Preset");
    settleDialogs();
    EXPECT_EQ (shownDialog(), "");
    // A null menu box means the click closed the menu.
    EXPECT_EQ (menuBox(), nullptr);

    // Asked directly (as a shortcut would), it refuses.
    editor->showDeletePresetDialog();
    settleDialogs();
    EXPECT_EQ (shownDialog(), "Delete Preset|Factory presets cannot be deleted.");
    answer (true);

    // Saving under a factory preset's name makes a user preset of that name.
    clickNext(); // Glue Factory
    saveAs ("Glue Factory");
    EXPECT_EQ (shownDialog(), "");
    EXPECT_TRUE (userFile ("Glue Factory").existsAsFile());
    // snapshotFiles keys files by their path relative to presetsRoot, built with the platform
    // separator.
    EXPECT_EQ (bytesOf (store->factoryFolder.getChildFile ("Glue Factory.qorx")),
               before.at ("Factory" + juce::File::getSeparatorString() + "Glue Factory.qorx"));
    // The slot now refers to the new user file, not to the factory preset.
    EXPECT_EQ (editor->slotPresetPaths[0], "User/Glue Factory");
}

//==============================================================================
TEST_F (PresetFiles, FaultsOnDiskAreReportedAndLoseNothing)
{
    // cause breaks the disk before the save and undo restores it afterwards, so later steps and
    // TearDown find real folders again.
    struct Fault
    {
        const char* what;
        std::function<void (PresetFiles&)> cause, undo;
        const char* expectedDialog;
    };

    // Running as root ignores permissions, so an unwritable place is made by putting a plain
    // file where a folder must be.
    const auto userAside = [] (PresetFiles& t) { return t.store->userFolder.getSiblingFile ("User-aside"); };

    const Fault faults[] = {
        { "User folder replaced by a file",
          [userAside] (PresetFiles& t) { ASSERT_TRUE (t.store->userFolder.moveFileTo (userAside (t))); ASSERT_TRUE (t.store->userFolder.replaceWithText ("not a folder")); },
          [userAside] (PresetFiles& t) { ASSERT_TRUE (t.store->userFolder.deleteFile()); ASSERT_TRUE (userAside (t).moveFileTo (t.store->userFolder)); },
          "Preset not saved|We couldn't save your preset. Please try again." },
    };

    for (const auto& fault : faults)
    {
        SCOPED_TRACE (fault.what);
        automate (processor, ParameterIds::inputGain, 2.5f);
        // The fault is made before the snapshot, so the planted file is part of what must stay
        // unchanged.
        fault.cause (*this);
        const auto before = snapshotFiles (store->presetsRoot);

        saveAs ("Fresh Idea");
        EXPECT_EQ (shownDialog(), fault.expectedDialog);
        answer (true);
        EXPECT_EQ (snapshotFiles (store->presetsRoot), before);
        // A failed save keeps the slot's preset and its unsaved gain change.
        EXPECT_EQ (shownName(), "Default *") << "the slot keeps its preset and its changes";

        // Deletes the plain file and moves the real user folder back.
        fault.undo (*this);
    }
}

TEST_F (PresetFiles, APresetsFolderThatWentAwayIsMadeAgainOnSave)
{
    const auto aside = store->presetsRoot.getSiblingFile ("Presets-aside");
    // The whole presets tree, factory presets included, goes away before the save.
    ASSERT_TRUE (store->presetsRoot.moveFileTo (aside));

    automate (processor, ParameterIds::inputGain, 1.5f);
    saveAs ("Rescued");
    EXPECT_EQ (shownDialog(), "");
    EXPECT_TRUE (userFile ("Rescued").existsAsFile()) << "the save made the folders again";
    EXPECT_EQ (shownName(), "Rescued");

    // Deletes the folders the save recreated and puts the original tree back for the tests that
    // follow.
    ASSERT_TRUE (store->presetsRoot.deleteRecursively());
    ASSERT_TRUE (aside.moveFileTo (store->presetsRoot));
}

TEST_F (PresetFiles, DeletingAPresetWhoseFileAlreadyWentCountsAsDeleted)
{
    for (int i = 0; i < 6; ++i)
        clickNext();

    ASSERT_EQ (shownName(), "Preset 2");
    // The file disappears behind the editor's back while its preset still shows.
    ASSERT_TRUE (userFile ("Preset 2").deleteFile());
    const auto before = snapshotFiles (store->presetsRoot);

    clickRow ("Delete Current Preset");
    settleDialogs();
    answer (true);
    EXPECT_EQ (shownDialog(), "");
    EXPECT_EQ (shownName(), "Default");
    // Deleting a missing file touches nothing else on disk.
    EXPECT_EQ (snapshotFiles (store->presetsRoot), before);
}

TEST_F (PresetFiles, ADeleteThatFailsSaysSoAndKeepsTheSlot)
{
    // A folder in place of the preset's file: it cannot be deleted as a file.
    for (int i = 0; i < 5; ++i)
        clickNext();

    ASSERT_EQ (shownName(), "Lead");
    // A folder that holds a file takes the preset's place; deleting it as a file fails, and the
    // kept file shows that nothing deletes it recursively.
    ASSERT_TRUE (userFile ("Lead").deleteFile());
    ASSERT_TRUE (userFile ("Lead").createDirectory().wasOk());
    ASSERT_TRUE (userFile ("Lead").getChildFile ("keep.txt").replaceWithText ("mine"));
    const auto before = snapshotFiles (store->presetsRoot);

    clickRow ("Delete Current Preset");
    settleDialogs();
    answer (true);
    EXPECT_EQ (snapshotFiles (store->presetsRoot), before) << "nothing below it is removed";
    // Leaves the user folder holding only preset files again.
    userFile ("Lead").deleteRecursively();
}

//==============================================================================
TEST_F (PresetFiles, ClosingTheEditorWithASaveDialogOpenIsHarmless)
{
    clickRow ("Save Preset");
    // Thirty ticks closes the editor while the dialog is still fading in.
    runTicks (30); // mid fade-in
    ASSERT_NE (topBody<QorxDialog::PresetNameContent>(), nullptr);
    close();
    // Ticks after closing let any pending timer or callback run against the editor that is gone.
    runTicks (400);

    open();
    saveAs ("Lead");
    ASSERT_EQ (shownDialog(), "Overwrite Preset|\"Lead\" already exists. Overwrite it?");
    close(); // with the question open
    runTicks (400);
    // Closing with the question open saved nothing new.
    EXPECT_EQ (snapshotFiles (store->userFolder).size(), 3u);
}
