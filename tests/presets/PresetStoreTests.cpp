/*
 * Exercises the preset store end to end on a private HOME. It covers the shipped-preset sync that
 * installs, repairs and retires factory files while keeping a marker of what it installed, and
 * path normalisation with the rule for which paths the sync may touch. It also covers listing,
 * loading and mapping preset paths, and saving user presets. Each test builds stores with
 * makeStore, which runs the sync on construction. It then checks files on disk, the global
 * shippedPresetSyncFailed flag, the paths passed to the load callback and the holder's parameter
 * values.
 */
#include "PresetStoreFixture.h"

#include "support/HangWatchdog.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A modification time far in the past, so any rewrite of a file during the second sync shows
    // as a changed time.
    const juce::Time longAgo (2001, 0, 1, 12, 0);
}

//==============================================================================
TEST_F (PresetStoreTest, FirstStartCreatesTheFoldersInstallsTheFactoryPresetsAndLoadsDefault)
{
    ASSERT_FALSE (applicationData.exists());

    // Constructing the store runs the sync, which creates the folders, installs the factory files
    // and writes the marker.
    auto store = makeStore();

    EXPECT_TRUE (presetsRoot.isDirectory());
    EXPECT_TRUE (presetFile ("Factory").isDirectory());
    EXPECT_TRUE (presetFile ("User").isDirectory());
    EXPECT_EQ (store->presetsRoot, presetsRoot);

    for (const auto& name : factoryFileNames)
    {
        const auto expected = embeddedFactoryBytes (name);
        // Guards the comparison below: a missing resource and a missing file both give empty
        // blocks, which would compare equal.
        ASSERT_GT (expected.getSize(), 600u) << name;
        EXPECT_EQ (fileBytes (presetFile ("Factory/" + name)), expected) << name;
    }

    EXPECT_EQ (marker.loadFileAsString(), expectedMarkerText);
    EXPECT_EQ (marker.getSize(), expectedMarkerText.getNumBytesAsUTF8());  // no byte-order mark
    // The flag is global and each sync sets it, so tests read it right after the sync they are
    // about.
    EXPECT_FALSE (shippedPresetSyncFailed.load());

    // The compiled-in Default, not the generated text: both filters are Off.
    ASSERT_TRUE (store->loadDefaultPreset());
    // The callback gets the path relative to the presets root, without the .qorx extension.
    EXPECT_EQ (loadedPaths, juce::StringArray ("Factory/Default"));
    // 0 for the high-pass and 20001 for the low-pass are the filters' Off values; the generated
    // Default would give 10 and 20000 instead.
    EXPECT_EQ (holder.plainValue ("hpfHz"), 0.0f);
    EXPECT_EQ (holder.plainValue ("lpfHz"), 20001.0f);
    EXPECT_FLOAT_EQ (holder.plainValue ("tbrxPedalSensitivity"), 5.0f);
    EXPECT_FLOAT_EQ (holder.plainValue ("tbrxPedalSnap"), 50.0f);
    EXPECT_FALSE (stateChangeInProgress.load());
    EXPECT_FALSE (presetLoadInProgress.load());
}

TEST_F (PresetStoreTest, EveryFactoryPresetLoadsWithItsValues)
{
    struct Expected
    {
        const char* path;
        float inputGain, outputGain, sensitivity, snap, pedalOutput, mix, hpf, lpf, limiter, filter, delay;
    };

    const Expected presets[] =
    {
        { "Factory/Default",         0.0f,  0.0f, 5.0f, 50.0f,  0.0f, 100.0f,  0.0f, 20001.0f, 0.0f, 0.0f, 0.0f  },
        { "Factory/Punchy Pancakes", 0.0f,  0.0f, 7.5f, 38.0f,  1.5f, 100.0f, 35.0f, 18000.0f, 0.0f, 0.0f, 0.0f  },
        { "Factory/Glue Factory",    0.0f, -0.5f, 6.2f, 64.0f, -1.5f,  92.0f, 20.0f, 16000.0f, 0.0f, 1.0f, 0.0f  },
        { "Factory/Razidovad Eva",   0.0f,  0.0f, 8.8f, 28.0f,  2.0f, 100.0f, 45.0f, 19000.0f, 1.0f, 0.0f, 0.0f  },
        { "Factory/Whisper Smasher", 6.0f, -2.0f, 9.2f, 82.0f,  0.5f,  85.0f, 60.0f, 15000.0f, 1.0f, 1.0f, 0.25f },
    };

    auto store = makeStore();

    for (const auto& p : presets)
    {
        ASSERT_TRUE (store->loadPresetFile (presetFileForPath (*store, p.path))) << p.path;
        // getLast checks the latest callback, since loadedPaths grows with every load in the loop.
        EXPECT_EQ (loadedPaths.strings.getLast(), p.path);

        const std::pair<const char*, float> values[] =
        {
            { "inputGain", p.inputGain }, { "outputGain", p.outputGain }, { "tbrxPedalSensitivity", p.sensitivity },
            { "tbrxPedalSnap", p.snap }, { "tbrxPedalOutput", p.pedalOutput }, { "globalMix", p.mix },
            { "hpfHz", p.hpf }, { "lpfHz", p.lpf }, { "limiterButton", p.limiter }, { "filterButton", p.filter },
            { "msDelayForPhase", p.delay }, { "channelMode", 0.0f }, { "wetPolarity", 0.0f }, { "bypassOn", 0.0f },
        };

        // NEAR, not EQ, because values pass through the parameters' normalised 0-1 floats and
        // back.
        for (const auto& [id, value] : values)
            EXPECT_NEAR (holder.plainValue (id), value, 0.001f) << p.path << " " << id;
    }
}

TEST_F (PresetStoreTest, FactoryFilesChangedOnDiskAreRestored)
{
    // The first store installs the files; the second, below, must repair them.
    makeStore();

    const auto glue = presetFile ("Factory/Glue Factory.qorx");
    const auto punchy = presetFile ("Factory/Punchy Pancakes.qorx");
    writeText (glue, "<TAMBRIXParamsV1/>");

    // Same size, one byte different: only a byte comparison catches it.
    auto edited = fileBytes (punchy);
    // Flips the lowest bit of byte 200, well inside the 678-byte file.
    static_cast<char*> (edited.getData())[200] ^= 0x01;
    ASSERT_TRUE (punchy.replaceWithData (edited.getData(), edited.getSize()));

    // A deleted factory file must be reinstalled too.
    presetFile ("Factory/Whisper Smasher.qorx").deleteFile();

    makeStore();

    EXPECT_EQ (fileBytes (glue), embeddedFactoryBytes ("Glue Factory.qorx"));
    EXPECT_EQ (fileBytes (punchy), embeddedFactoryBytes ("Punchy Pancakes.qorx"));
    EXPECT_EQ (fileBytes (presetFile ("Factory/Whisper Smasher.qorx")), embeddedFactoryBytes ("Whisper Smasher.qorx"));
    EXPECT_FALSE (shippedPresetSyncFailed.load());
}

TEST_F (PresetStoreTest, UpToDateFilesAndMarkerAreNotRewritten)
{
    makeStore();

    // The marker and every factory file are aged, so the check below covers each file the sync
    // could write.
    juce::Array<juce::File> files { marker };

    for (const auto& name : factoryFileNames)
        files.add (presetFile ("Factory/" + name));

    for (auto& file : files)
        ASSERT_TRUE (file.setLastModificationTime (longAgo));

    // With every file already matching, this sync must compare them and leave them, not rewrite
    // them.
    makeStore();

    for (auto& file : files)
        EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFileName();

    EXPECT_FALSE (shippedPresetSyncFailed.load());
}

TEST_F (PresetStoreTest, GeneratedFactoryPresetsKeepExistingFilesUnlessTold)
{
    auto store = makeStore();
    const auto glue = presetFile ("Factory/Glue Factory.qorx");
    const auto installed = fileBytes (glue);

    // false keeps an existing file: the call still reports success, but the installed embedded
    // bytes stay.
    EXPECT_TRUE (store->writeGeneratedFactoryPreset ("Glue Factory.qorx", generateFactoryPresetXml ("Glue Factory.qorx"), false));
    EXPECT_EQ (fileBytes (glue), installed);

    // true replaces it with the generated text, which differs from the embedded bytes in its root
    // tag.
    EXPECT_TRUE (store->writeGeneratedFactoryPreset ("Glue Factory.qorx", generateFactoryPresetXml ("Glue Factory.qorx"), true));
    EXPECT_EQ (glue.loadFileAsString(), generateFactoryPresetXml ("Glue Factory.qorx"));

    // A file name that is not a factory preset, or one that climbs out of Factory, is refused and
    // nothing is written.
    EXPECT_FALSE (store->writeGeneratedFactoryPreset ("Unknown.qorx", generateFactoryPresetXml ("Unknown.qorx"), true));
    EXPECT_FALSE (presetFile ("Factory/Unknown.qorx").exists());
    EXPECT_FALSE (store->writeGeneratedFactoryPreset ("../User/Mine.qorx", "text", true));
    EXPECT_FALSE (presetFile ("User/Mine.qorx").exists());
}

TEST_F (PresetStoreTest, FactoryPresetsNoLongerShippedAreDeletedButNothingElse)
{
    makeStore();

    // Files an earlier version might have listed, and files a tampered marker points at.
    const auto old = presetFile ("Factory/Old Preset.qorx");
    const auto mine = presetFile ("User/Mine.qorx");
    const auto sneaky = presetFile ("User/Sneaky.qorx");
    const auto lowerUser = presetFile ("user/Lower.qorx");
    const auto outside = presetsRoot.getParentDirectory().getChildFile ("x.qorx");
    // On this POSIX system "C:" is just a folder name inside the presets root, checked like any
    // other marker entry.
    const auto drive = presetFile ("C:/x.qorx");

    for (auto& file : { old, mine, sneaky, lowerUser, outside, drive })
        writeText (file, "keep me");

    writeText (marker, "Factory/Default.qorx\n"
                       "Factory/Old Preset.qorx\n"
                       "User/Mine.qorx\n"
                       "../x.qorx\n"
                       "C:/x.qorx\n"
                       "./User/Sneaky.qorx\n"
                       "user/Lower.qorx\n"
                       "Factory/../User/Mine.qorx\n"
                       "Factory/Missing.qorx\n"
                       "Factory\n");

    // Only marker entries that are shippable paths, under Factory with no dot segments, may be
    // removed. Old Preset goes, while a listed but missing file and the bare Factory entry do
    // nothing, and every other file stays.
    makeStore();

    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (presetFile ("Factory").isDirectory());

    for (auto& file : { mine, sneaky, lowerUser, outside, drive })
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // The marker is rewritten to list only the presets now shipped.
    EXPECT_EQ (marker.loadFileAsString(), expectedMarkerText);
    EXPECT_FALSE (shippedPresetSyncFailed.load());
}

TEST_F (PresetStoreTest, PresetsFolderThatCannotBeCreatedFailsTheSync)
{
    // Tests run as root, and root writes into folders whatever their mode, so a read-only folder
    // would not stop it. A regular file where the maker folder belongs does: nothing below it can
    // be created or written, for any user.
    writeText (applicationData.getChildFile ("Lumvex"), "not a folder");

    auto store = makeStore();

    EXPECT_TRUE (shippedPresetSyncFailed.load());
    // With the sync failed the store offers nothing: no default load, no callback and an empty
    // listing.
    EXPECT_FALSE (store->loadDefaultPreset());
    EXPECT_TRUE (loadedPaths.isEmpty());
    EXPECT_TRUE (store->listPresetPaths().isEmpty());

    // Calling the sync directly returns a report. The single write failure shows the blocked maker
    // folder counts once, not once per preset, in contrast with the five failures when only
    // Factory is blocked below.
    const auto report = PresetManager::syncShippedPresets (presetsRoot, getShippedPresetList());
    EXPECT_EQ (report.writeFailures, 1);
    EXPECT_EQ (report.missingResources, 0);
    EXPECT_FALSE (report.markerWritten);
    // The blocking file is left as it was.
    EXPECT_EQ (applicationData.getChildFile ("Lumvex").loadFileAsString(), "not a folder");
}

TEST_F (PresetStoreTest, FailedInstallLeavesTheMarkerAndStaleFilesAlone)
{
    // The Factory folder is a regular file, so no factory preset can be installed (for root too).
    const juce::String previousMarker = "Legacy/Old.qorx\n";
    writeText (marker, previousMarker);
    writeText (presetFile ("Legacy/Old.qorx"), "old");
    writeText (presetFile ("Factory"), "not a folder");

    makeStore();

    EXPECT_TRUE (shippedPresetSyncFailed.load());
    // With any install failed, the old marker is kept and its stale entry is not deleted, so
    // removals only follow a complete install.
    EXPECT_EQ (marker.loadFileAsString(), previousMarker);
    EXPECT_TRUE (presetFile ("Legacy/Old.qorx").existsAsFile());

    const auto report = PresetManager::syncShippedPresets (presetsRoot, getShippedPresetList());
    // Five failures, one per shipped preset, since each lands under the blocked Factory path.
    EXPECT_EQ (report.writeFailures, 5);
    EXPECT_FALSE (report.markerWritten);
}

TEST_F (PresetStoreTest, SyncCountsMissingResourcesAndUnshippablePaths)
{
    makeStore();
    writeText (presetFile ("Factory/Old Preset.qorx"), "old");
    writeText (marker, "Factory/Old Preset.qorx\n");

    juce::Array<ShippedPresetEntry> entries (getShippedPresetList());
    // An entry whose resource is found under neither a resource name nor a file name.
    entries.add ({ "Nothing Like It.qorx", "Factory/Nothing Like It.qorx" });

    auto report = PresetManager::syncShippedPresets (presetsRoot, entries);
    // A missing resource fails the sync without counting as a write failure. The marker is not
    // rewritten and the preset it lists is kept.
    EXPECT_EQ (report.missingResources, 1);
    EXPECT_EQ (report.writeFailures, 0);
    EXPECT_FALSE (report.markerWritten);
    EXPECT_TRUE (shippedPresetSyncFailed.load());
    EXPECT_TRUE (presetFile ("Factory/Old Preset.qorx").existsAsFile());
    EXPECT_EQ (marker.loadFileAsString(), "Factory/Old Preset.qorx\n");

    // Targets in User, outside the folder or without a folder are refused, never written.
    for (const auto* badTarget : { "User/Default.qorx", "../Default.qorx", "Default.qorx", "Factory/" })
    {
        // Each bad target counts as one write failure and sets the flag again.
        report = PresetManager::syncShippedPresets (presetsRoot, { ShippedPresetEntry { "Default_qorx", badTarget } });
        EXPECT_EQ (report.writeFailures, 1) << badTarget;
        EXPECT_TRUE (shippedPresetSyncFailed.load());
    }

    EXPECT_FALSE (presetFile ("User/Default.qorx").exists());
    EXPECT_FALSE (presetsRoot.getSiblingFile ("Default.qorx").exists());

    // Resource names work as well as file names, and a clean run clears the flag again.
    report = PresetManager::syncShippedPresets (presetsRoot, { ShippedPresetEntry { "Drumzilla_Hug_qorx", "Factory/Razidovad Eva.qorx" } });
    EXPECT_EQ (report.writeFailures, 0);
    // A clean run writes the marker with just this entry and removes Old Preset, which the new
    // list no longer names.
    EXPECT_TRUE (report.markerWritten);
    EXPECT_FALSE (shippedPresetSyncFailed.load());
    EXPECT_FALSE (presetFile ("Factory/Old Preset.qorx").exists());
    EXPECT_EQ (marker.loadFileAsString(), "Factory/Razidovad Eva.qorx\n");
}

TEST_F (PresetStoreTest, RelativePathNormalisationAndShippableRule)
{
    // Normalising trims spaces, turns backslashes into slashes, merges repeated slashes and drops
    // leading ones. It keeps "." and ".." segments and a trailing slash so the shippable rule can
    // refuse them. A path is shippable only when it starts with Factory/, names a file and has no
    // such segments.
    struct { const char* raw; const char* normalised; bool shippable; } cases[] =
    {
        { "Factory/Default.qorx",        "Factory/Default.qorx",  true },
        { "  \\\\Factory\\\\Default.qorx ", "Factory/Default.qorx", true },
        { "//Factory///Sub//x.qorx",     "Factory/Sub/x.qorx",    true },
        { "Default.qorx",                "Default.qorx",          false },
        { "Factory/",                    "Factory/",              false },
        { "User/Mine.qorx",              "User/Mine.qorx",        false },
        { "uSeR/Mine.qorx",              "uSeR/Mine.qorx",        false },
        { "./User/Mine.qorx",            "./User/Mine.qorx",      false },
        { "Factory/../x.qorx",           "Factory/../x.qorx",     false },
        { "C:/x.qorx",                   "C:/x.qorx",             false },
        { "",                            "",                      false },
    };

    for (const auto& c : cases)
    {
        const auto normalised = normalisePresetRelativePath (c.raw);
        EXPECT_EQ (normalised, juce::String (c.normalised)) << c.raw;
        EXPECT_EQ (isShippablePresetPath (normalised), c.shippable) << c.raw;
    }
}

//==============================================================================
TEST_F (PresetStoreTest, ListsEveryPresetFileInNaturalOrderIgnoringCase)
{
    // The listing recurses through all folders and keeps only files ending .qorx, skipping a
    // folder so named. It drops the extension and sorts whole paths in natural order, ignoring
    // case. So "Loose" falls between Factory and User, "A" comes before "b", and "Preset 2" before
    // "Preset 10".
    auto store = makeStore();

    for (const auto* path : { "User/b.qorx", "User/A.qorx", "User/Preset 10.qorx", "User/Preset 2.qorx",
                              "User/Drums/Kick.qorx", "Loose.qorx" })
        writeText (presetFile (path), "x");

    writeText (presetFile ("User/notes.txt"), "x");
    ASSERT_TRUE (presetFile ("User/Folder.qorx").createDirectory().wasOk());

    EXPECT_EQ (store->listPresetPaths(),
               juce::StringArray ({ "Factory/Default", "Factory/Glue Factory", "Factory/Punchy Pancakes",
                                    "Factory/Razidovad Eva", "Factory/Whisper Smasher", "Loose",
                                    "User/A", "User/b", "User/Drums/Kick", "User/Preset 2", "User/Preset 10" }));
}

TEST_F (PresetStoreTest, ListingSurvivesAFolderLinkThatPointsBackUp)
{
    auto store = makeStore();
    writeText (presetFile ("User/Kick.qorx"), "x");
    // User/Loop links back to the presets root, a cycle; the bound of 32 only requires that the
    // listing does not follow it without end.
    ASSERT_TRUE (presetsRoot.createSymbolicLink (presetFile ("User/Loop"), true));

    const auto paths = store->listPresetPaths();

    EXPECT_TRUE (paths.contains ("User/Kick"));
    EXPECT_LT (paths.size(), 32);
}

TEST_F (PresetStoreTest, PipesAndDevicesNamedLikePresetsAreListedButNeverRead)
{
    auto store = makeStore();
    const auto pipe = presetFile ("User/Pipe.qorx");
    const auto zero = presetFile ("User/Zero.qorx");
    const auto huge = presetFile ("User/Huge.qorx");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (huge.create().wasOk());
    // 300 << 20 is 314,572,800 bytes, the 300 MB the watchdog label names.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 300 << 20), 0); // sparse: no disk used

    // A snapshot of the whole state, so the refused loads below can be shown to change nothing.
    const auto stateBefore = holder.parameters.copyState().toXmlString();

    {
        // Opening the pipe for reading, or reading /dev/zero to its end, would block or never
        // finish; the listing and loads run inside this scope under the five-second watchdog.
        HangWatchdog watchdog ("listing and loading presets that are a pipe, a link to /dev/zero and 300 MB",
                               std::chrono::seconds (5));

        const auto paths = store->listPresetPaths();

        for (const auto* path : { "User/Pipe", "User/Zero", "User/Huge" })
            EXPECT_TRUE (paths.contains (path)) << path;

        // Each is listed by name but refused on load: a FIFO, a link to a device and an oversized
        // file.
        for (const auto& file : { pipe, zero, huge })
            EXPECT_FALSE (store->loadPresetFile (file)) << file.getFileName();
    }

    EXPECT_EQ (holder.parameters.copyState().toXmlString(), stateBefore);
    EXPECT_TRUE (loadedPaths.isEmpty());
    EXPECT_FALSE (stateChangeInProgress.load());
}

TEST_F (PresetStoreTest, PresetPathsMapToFilesInsideThePresetsFolderOnly)
{
    auto store = makeStore();
    const auto user = presetFile ("User");
    const auto factory = presetFile ("Factory");

    // Mapping rules by example: backslashes and outer spaces are handled, only lower-case .qorx is
    // cut, and ".." is allowed while it stays inside the presets root. A bare name looks in User
    // and then Factory, falling back to User when neither exists. "~Chill" stays a plain name,
    // while "~/x", "~root/x", absolute paths and anything resolving outside the root give a
    // default File.
    struct { const char* path; juce::File expected; } cases[] =
    {
        { "User/Kick.qorx",             user.getChildFile ("Kick.qorx") },
        { "User\\Kick",                 user.getChildFile ("Kick.qorx") },
        { "  User/Kick.qorx  ",         user.getChildFile ("Kick.qorx") },
        { "User/Kick.QORX",             user.getChildFile ("Kick.QORX.qorx") },  // only ".qorx" is cut
        { "User/Drums/Kick",            user.getChildFile ("Drums/Kick.qorx") },
        { "Factory/Default",            factory.getChildFile ("Default.qorx") },
        { "User/../Factory/Default",    factory.getChildFile ("Default.qorx") },
        { "Default",                    factory.getChildFile ("Default.qorx") },  // no user file of that name
        { "Nothing Here",               user.getChildFile ("Nothing Here.qorx") },
        { "~Chill",                     juce::File (user.getFullPathName() + "/~Chill.qorx") },
        { "../x",                       {} },
        { "..\\..\\Evil",               {} },
        { "User/../../x",               {} },
        { "Factory/../../../../x",      {} },
        { "/etc/passwd",                {} },
        { "~/x",                        {} },
        { "~root/x",                    {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetFileForPath (*store, c.path), c.expected) << c.path;

    // A user preset of the same bare name wins over the factory one.
    writeText (user.getChildFile ("Default.qorx"), "x");
    EXPECT_EQ (presetFileForPath (*store, "Default"), user.getChildFile ("Default.qorx"));
}

TEST_F (PresetStoreTest, LoadDefaultPresetWithoutTheFileLoadsNothing)
{
    auto store = makeStore();
    // Removes the installed Default, which only the next store's sync would restore.
    ASSERT_TRUE (presetFile ("Factory/Default.qorx").deleteFile());

    EXPECT_FALSE (store->loadDefaultPreset());
    EXPECT_TRUE (loadedPaths.isEmpty());
}

//==============================================================================
TEST_F (PresetStoreTest, SaveUserPresetRefusesFactoryAndEscapingNames)
{
    auto store = makeStore();
    const auto defaultBytes = fileBytes (presetFile ("Factory/Default.qorx"));

    // Code 1 marks a refusal, with the message to show: empty names, a Factory/ prefix in any case
    // or after spaces, and names whose .. segments leave User.
    struct { const char* name; const char* message; } refusals[] =
    {
        { "",                     "Preset name cannot be empty." },
        { "   ",                  "Preset name cannot be empty." },
        { "factory/Mine",         "Cannot save into Factory." },
        { "  FACTORY/Default",    "Cannot save into Factory." },
        { "../../Evil",           "Invalid user preset path." },
        { "../Factory/Default",   "Invalid user preset path." },
        { "x/../../Factory/Default", "Invalid user preset path." },
    };

    for (const auto& c : refusals)
    {
        // "stale" shows a refusal clears savedPath, not just leaves it.
        juce::String savedPath = "stale";
        const auto result = saveUserPreset (*store, c.name, savedPath);

        EXPECT_EQ (result.code, 1) << c.name;
        EXPECT_EQ (result.message, juce::String (c.message)) << c.name;
        EXPECT_TRUE (savedPath.isEmpty()) << c.name;
    }

    EXPECT_FALSE (presetsRoot.getParentDirectory().getChildFile ("Evil.qorx").exists());
    // Neither a file outside the presets root nor a change to the factory Default may result.
    EXPECT_EQ (fileBytes (presetFile ("Factory/Default.qorx")), defaultBytes);
}

TEST_F (PresetStoreTest, SaveUserPresetReplacesAnExistingFileThroughATemporaryFile)
{
    auto store = makeStore();
    const auto target = presetFile ("User/My Preset.qorx");
    writeText (target, "old contents");

    // The inode of the file about to be replaced.
    struct stat before {};
    ASSERT_EQ (stat (target.getFullPathName().toRawUTF8(), &before), 0);

    juce::String savedPath;
    const auto result = saveUserPreset (*store, "  My Preset ", savedPath);

    ASSERT_EQ (result.code, 0) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    // The name is trimmed, and the saved path is relative to the root, without extension.
    EXPECT_EQ (savedPath, "User/My Preset");

    const auto xml = juce::parseXML (target);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("TAMBRIXParamsV1"));

    // The new file was moved into place, so it is a different file from the one it replaced, and
    // no temporary file is left beside it.
    struct stat after {};
    ASSERT_EQ (stat (target.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_NE (before.st_ino, after.st_ino);
    EXPECT_EQ (presetFile ("User").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // The saved preset loads back under the path it was saved as.
    EXPECT_EQ (presetFileForPath (*store, savedPath), target);
    ASSERT_TRUE (store->loadPresetFile (target));
    EXPECT_EQ (loadedPaths.strings.getLast(), "User/My Preset");
}

TEST_F (PresetStoreTest, SaveUserPresetMakesSubFoldersAndPassesWriteFailuresOn)
{
    auto store = makeStore();
    juce::String savedPath;

    // A slash in the name makes a sub-folder under User, created on demand.
    auto result = saveUserPreset (*store, "Drums/Kick", savedPath);
    EXPECT_EQ (result.code, 0) << result.message;
    EXPECT_EQ (savedPath, "User/Drums/Kick");
    EXPECT_TRUE (presetFile ("User/Drums/Kick.qorx").existsAsFile());

    // A regular file where the sub-folder belongs: the folder cannot be made, whoever runs this.
    writeText (presetFile ("User/Blocked"), "x");
    result = saveUserPreset (*store, "Blocked/Snare", savedPath);
    // Code 2 marks a write failure, apart from the code 1 refusals, and savedPath is cleared
    // again.
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    EXPECT_TRUE (savedPath.isEmpty());
}
