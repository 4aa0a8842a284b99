/*
 * Drives PresetManager's file load and save through a prepared TambrixAudioProcessor. After each
 * call it checks the parameter values, the active slot's preset path and the slot and load flags.
 * Loads use files written or copied into userFolder, so refused files can be shown to leave the
 * earlier values and path unchanged. Saves are checked for their exact text layout, replacement
 * through a temporary file that leaves nothing behind, and the code and message of each failure.
 * ActingAsOrdinaryUser lets a run as root still see a read-only file refuse a write.
 */
#include "StateTestHelpers.h"

#include "presets/PresetDocument.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace StateTestHelpers;

namespace
{
    /** Root may write to any file, so a read-only file refuses a save only to an ordinary user.
        While this lives, a root process acts as the unprivileged user "nobody"; the saved user id
        stays 0 so that it can come back. Other users are left as they are.
    */
    class ActingAsOrdinaryUser
    {
    public:
        // Switches only when running as root and setresuid succeeds; switched records this, so the
        // destructor undoes only a switch that happened.
        ActingAsOrdinaryUser()
            : switched (geteuid() == 0 && setresuid (nobody, nobody, 0) == 0)
        {
        }

        ~ActingAsOrdinaryUser()
        {
            // Restoring real and effective id 0 works because the saved id was left at 0.
            if (switched)
                (void) setresuid (0, 0, 0);
        }

        // Not copyable, so each switch is undone by exactly one destructor.
        ActingAsOrdinaryUser (const ActingAsOrdinaryUser&) = delete;
        ActingAsOrdinaryUser& operator= (const ActingAsOrdinaryUser&) = delete;

        // Reads the current effective id, so it is also true for a non-root runner that never
        // switched.
        bool isOrdinaryUser() const     { return geteuid() != 0; }

    private:
        static constexpr uid_t nobody = 65534;
        const bool switched;
    };

    class PresetFileTest : public ::testing::Test
    {
    protected:
        TambrixAudioProcessor processor;
        PresetManager& store = *processor.presetManager;

        void SetUp() override
        {
            // Prepared first so that the slots are initialised before any preset is loaded or
            // saved.
            processor.prepareToPlay (48000.0, 256);
        }

        juce::File userFile (const juce::String& relative)
        {
            return store.userFolder.getChildFile (relative);
        }

        juce::File writeUserPreset (const juce::String& relative, const juce::String& text)
        {
            auto file = userFile (relative);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        // Returns the path reported for whichever slot is active, A when getActiveSlot is 0 and B
        // otherwise.
        juce::String activePresetPath()
        {
            juce::String a, b;
            processor.getSlotPresetNames (a, b);
            return processor.getActiveSlot() == 0 ? a : b;
        }
    };
}

//==============================================================================
TEST_F (PresetFileTest, LoadsAFileAndReportsItsPresetPath)
{
    const auto file = userFile ("Drums/Kick.qorx");
    file.getParentDirectory().createDirectory();
    // The copy lives two folders deep, so the reported path must keep the subfolder, gain the User
    // prefix and drop the extension.
    ASSERT_TRUE (dataFile ("presets/saved-1.5.4.qorx").copyFileTo (file));

    // Moved away first, so the 64 after loading proves that the file's value was applied.
    setPlain (processor, "globalMix", 10.0f);
    ASSERT_TRUE (store.loadPresetFile (file));

    EXPECT_FLOAT_EQ (getPlain (processor, "globalMix"), 64.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSensitivity"), 7.25f);
    EXPECT_FLOAT_EQ (getPlain (processor, "lpfHz"), 12000.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "msDelayForPhase"), 1.5f);
    EXPECT_EQ (activePresetPath(), "User/Drums/Kick");
    EXPECT_FALSE (processor.slotDirty[0].load()) << "a freshly loaded preset is clean";
    EXPECT_FALSE (processor.stateChangeInProgress.load());
    EXPECT_FALSE (processor.presetLoadInProgress.load());

    // After the deferred message-thread recheck the slot is still clean, so the load's own
    // parameter changes left no dirty mark behind.
    runPendingUpdate (processor);
    EXPECT_FALSE (processor.slotDirty[0].load());
}

TEST_F (PresetFileTest, TheFilesBypassIsNeverApplied)
{
    const auto file = userFile ("Bypassed.qorx");
    ASSERT_TRUE (dataFile ("presets/legacy-no-sentinels.qorx").copyFileTo (file)); // bypassOn 1.0 inside

    // Checked both ways: a file holding bypass 1 must not switch it on, and loading another file
    // must not turn an active bypass off.
    setPlain (processor, "bypassOn", 0.0f);
    ASSERT_TRUE (store.loadPresetFile (file));
    EXPECT_EQ (getPlain (processor, "bypassOn"), 0.0f);

    setPlain (processor, "bypassOn", 1.0f);
    ASSERT_TRUE (store.loadPresetFile (dataFile ("presets/missing-channel-mode.qorx")));
    EXPECT_EQ (getPlain (processor, "bypassOn"), 1.0f);
}

TEST_F (PresetFileTest, PresetFilesAreNotMigrated)
{
    // Old files said 10 Hz and 20000 Hz and meant them: a preset file is taken as it stands.
    ASSERT_TRUE (store.loadPresetFile (dataFile ("presets/legacy-no-sentinels.qorx")));
    EXPECT_EQ (getPlain (processor, "hpfHz"), 10.0f);
    EXPECT_EQ (getPlain (processor, "lpfHz"), 20000.0f);
}

TEST_F (PresetFileTest, MissingParametersTakeTheirDefaults)
{
    // Both are moved off their defaults first, so the results show that defaults were written for
    // entries the file lacks, while inputGain and globalMix come from the file.
    setPlain (processor, "channelMode", 1.0f);
    setPlain (processor, "tbrxPedalSnap", 90.0f);
    ASSERT_TRUE (store.loadPresetFile (dataFile ("presets/missing-channel-mode.qorx")));

    EXPECT_EQ (getPlain (processor, "channelMode"), 0.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSnap"), 50.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 2.5f);
    EXPECT_FLOAT_EQ (getPlain (processor, "globalMix"), 80.0f);
}

TEST_F (PresetFileTest, RefusedFilesChangeNothing)
{
    struct Case
    {
        const char* description;
        juce::String content;
    };

    const Case cases[] = {
        { "not XML", "hello" },
        { "empty file", "" },
        { "other root", R"(<TAMBRIXStateV1><PARAM id="inputGain" value="1"/></TAMBRIXStateV1>)" },
        { "overflowing value", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1e400"/></TAMBRIXParamsV1>)" },
        { "value as element text", R"(<TAMBRIXParamsV1><PARAM id="inputGain">3</PARAM></TAMBRIXParamsV1>)" },
        { "removed parameter", R"(<TAMBRIXParamsV1><PARAM id="oldDrive" value="1"/></TAMBRIXParamsV1>)" },
        { "conflicting duplicates", R"(<TAMBRIXParamsV1><PARAM id="globalMix" value="50"/><PARAM id="globalMix" value="60"/></TAMBRIXParamsV1>)" },
        { "comma decimal", R"(<TAMBRIXParamsV1><PARAM id="globalMix" value="5,5"/></TAMBRIXParamsV1>)" },
        { "external entity", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/hostname\">]><TAMBRIXParamsV1>&e;</TAMBRIXParamsV1>" },
        { "truncated", R"(<TAMBRIXParamsV1><PARAM id="globalMix" value="50"/>)" },
    };

    // Known values and a path are set and the pending update is run, so before is a settled
    // snapshot that every case is compared against.
    setPlain (processor, "inputGain", 7.0f);
    processor.setSlotPresetName (0, "User/Current");
    runPendingUpdate (processor);
    const auto before = plainValues (processor);

    for (const auto& c : cases)
    {
        // Each case overwrites the same file, so only its current content is loaded.
        const auto file = writeUserPreset ("Refused.qorx", c.content);
        EXPECT_FALSE (store.loadPresetFile (file)) << c.description;
        EXPECT_EQ (plainValues (processor), before) << c.description;
        EXPECT_EQ (activePresetPath(), "User/Current") << c.description;
        EXPECT_FALSE (processor.stateChangeInProgress.load()) << c.description;
        EXPECT_FALSE (processor.presetLoadInProgress.load()) << c.description;
    }

    // A missing file and a folder are refused in the same way.
    EXPECT_FALSE (store.loadPresetFile (userFile ("No Such Preset.qorx")));
    EXPECT_FALSE (store.loadPresetFile (store.userFolder)) << "a folder";

    // Invalid UTF-8 and oversized files.
    const auto binary = userFile ("Binary.qorx");
    // Three bytes: the start of a tag, then a byte that cannot stand alone in UTF-8.
    const char bad[] = { '<', 'T', (char) 0xca, 0 };
    binary.replaceWithData (bad, 3);
    EXPECT_FALSE (store.loadPresetFile (binary));

    // Over 1 MiB of whitespace makes a well-formed document that is refused for its size alone.
    const auto huge = writeUserPreset ("Huge.qorx", "<TAMBRIXParamsV1>" + juce::String::repeatedString (" ", 1048576) + "</TAMBRIXParamsV1>");
    EXPECT_FALSE (store.loadPresetFile (huge));

    EXPECT_EQ (plainValues (processor), before);
}

TEST_F (PresetFileTest, AByteOrderMarkIsTolerated)
{
    const auto file = userFile ("Bom.qorx");
    // The UTF-8 byte order mark goes in front of a file that loads on its own.
    juce::MemoryBlock data ("\xef\xbb\xbf", 3);
    juce::MemoryBlock preset;
    dataFile ("presets/missing-channel-mode.qorx").loadFileAsData (preset);
    data.append (preset.getData(), preset.getSize());
    file.replaceWithData (data.getData(), data.getSize());

    EXPECT_TRUE (store.loadPresetFile (file)) << file.getSize() << " " << file.getFullPathName();
}

//==============================================================================
TEST_F (PresetFileTest, SavesThroughATemporaryFileInJucesPrettyForm)
{
    setPlain (processor, "inputGain", 1.25f);
    setPlain (processor, "bypassOn", 1.0f);

    // Two missing folder levels, which the save must create.
    const auto file = userFile ("New Folder/Deeper/Saved.qorx");
    ASSERT_FALSE (file.getParentDirectory().exists());

    const auto result = store.savePresetFile (file);
    EXPECT_EQ (result.code, 0);
    EXPECT_TRUE (result.message.isEmpty());
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    // The exact prefix fixes the layout: declaration, blank line, CRLF line ends, two-space indent
    // and the sentinel version stamp on the root.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TAMBRIXParamsV1 filterOffSentinelsVersion=\"1\">\r\n  <PARAM id=")) << text;
    EXPECT_TRUE (text.endsWith ("</TAMBRIXParamsV1>\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"bypassOn\" value=\"1.0\"/>")) << "a preset file holds the bypass";
    // Slot bookkeeping such as isStateA must not appear in a preset file.
    EXPECT_FALSE (text.contains ("isStateA"));

    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);

    // What was saved loads back to the same values (the bypass excepted).
    const auto saved = plainValues (processor);
    setPlain (processor, "inputGain", -9.0f);
    setPlain (processor, "bypassOn", 0.0f);
    ASSERT_TRUE (store.loadPresetFile (file));
    auto loaded = plainValues (processor);
    // Loading left the bypass at 0, so the saved 1 is put back into the copy before comparing;
    // every other value must match.
    loaded["bypassOn"] = 1.0f;
    EXPECT_EQ (loaded, saved);
    EXPECT_EQ (activePresetPath(), "User/New Folder/Deeper/Saved");
}

TEST_F (PresetFileTest, OverwritingReplacesTheWholeFile)
{
    // 10000 bytes of junk: the save must truncate rather than write over the start, and the result
    // must then load.
    const auto file = writeUserPreset ("Existing.qorx", juce::String::repeatedString ("x", 10000));
    ASSERT_EQ (store.savePresetFile (file).code, 0);
    EXPECT_LT (file.getSize(), 10000);
    EXPECT_TRUE (store.loadPresetFile (file));
}

TEST_F (PresetFileTest, SaveFailuresReportTheirCodes)
{
    // The parent "folder" is a file: it cannot be created.
    const auto blocker = writeUserPreset ("Blocker", "not a folder");
    // The target's parent would have to be a folder inside a file, which cannot be made.
    auto result = store.savePresetFile (blocker.getChildFile ("Inside.qorx"));
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");

    // A read-only preset in a folder everyone may enter, so that only the file's own permission
    // stands in the way (the temporary HOME is private to the user running the tests).
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tambrix-read-only", {}, false);
    // The folder is deleted recursively when this scope ends, including on an early return from a
    // failed ASSERT.
    const std::unique_ptr<const juce::File, void (*) (const juce::File*)> removeFolder (&folder, [] (const juce::File* f)
                                                                                        { f->deleteRecursively(); });
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    const auto readOnly = folder.getChildFile ("Read Only.qorx");
    ASSERT_TRUE (readOnly.replaceWithText ("old"));
    ASSERT_TRUE (readOnly.setReadOnly (true));

    {
        // Scoped to the save alone, so root is restored before the checks below, and also when an
        // ASSERT inside returns early.
        ActingAsOrdinaryUser ordinaryUser;
        ASSERT_TRUE (ordinaryUser.isOrdinaryUser()) << "could not leave root to test a write-protected target";
        ASSERT_FALSE (readOnly.hasWriteAccess());
        result = store.savePresetFile (readOnly);
    }

    EXPECT_EQ (result.code, 3);
    EXPECT_EQ (result.message, "Write access denied for preset target.");
    // The old text remains and the folder still holds only that one file.
    EXPECT_EQ (readOnly.loadFileAsString(), "old");
    EXPECT_EQ (readOnly.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file left behind";
}
