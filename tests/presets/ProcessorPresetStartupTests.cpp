#include "PresetStoreFixture.h"

#include "processor/TambrixAudioProcessor.h"
#include "support/AddressSpaceCap.h"
#include "support/HangWatchdog.h"
#include "support/HostileFile.h"

namespace
{
    float plainValue (TambrixAudioProcessor& processor, const juce::String& id)
    {
        auto* parameter = processor.parameters.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : -12345.0f;
    }
}

// The fixture's HOME handling is reused; its own store is never made here.
using ProcessorPresetStartupTest = PresetStoreTest;

TEST_F (ProcessorPresetStartupTest, ConstructionInstallsTheFactoryPresetsAndLoadsDefaultIntoSlotA)
{
    TambrixAudioProcessor processor;

    ASSERT_NE (processor.presetManager, nullptr);
    EXPECT_EQ (processor.presetManager->presetsRoot, presetsRoot);
    EXPECT_EQ (marker.loadFileAsString(), expectedMarkerText);
    EXPECT_FALSE (shippedPresetSyncFailed.load());

    juce::String slotA, slotB;
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, "Factory/Default");
    EXPECT_EQ (slotB, "Factory/Default");

    // The embedded Default was loaded (filters Off) and became slot A's clean point.
    EXPECT_EQ (plainValue (processor, "hpfHz"), 0.0f);
    EXPECT_EQ (plainValue (processor, "lpfHz"), 20001.0f);
    EXPECT_TRUE (processor.slotHasBaseline[0].load());
    EXPECT_FALSE (processor.slotHasBaseline[1].load());
    EXPECT_FALSE (processor.slotDirty[0].load());
    EXPECT_FALSE (processor.stateChangeInProgress.load());
    EXPECT_FALSE (processor.presetLoadInProgress.load());
    EXPECT_TRUE (processor.parameters.state.hasProperty ("filterOffSentinelsVersion"));
}

TEST_F (ProcessorPresetStartupTest, ConstructionSurvivesAPresetsFolderThatCannotExist)
{
    writeText (applicationData.getChildFile ("Lumvex"), "not a folder");

    TambrixAudioProcessor processor;

    EXPECT_TRUE (shippedPresetSyncFailed.load());
    EXPECT_FALSE (processor.slotHasBaseline[0].load());

    juce::String slotA, slotB;
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, "Factory/Default");

    // Parameters keep their layout defaults.
    auto* sensitivity = processor.parameters.getParameter ("tbrxPedalSensitivity");
    ASSERT_NE (sensitivity, nullptr);
    EXPECT_FLOAT_EQ (sensitivity->getValue(), sensitivity->getDefaultValue());
}

TEST_F (ProcessorPresetStartupTest, AMarkerThatIsNotASmallRegularFileNeitherBlocksCreationNorDeletesAnything)
{
    // Hosts create the plug-in while scanning: what sits at the marker's path must never hold
    // them. The sync still completes and writes a real marker over all but the folder.
    for (const auto& c : HostileFile::inPlaceOfASmallFile (300 << 20, "inside.txt"))
    {
        SCOPED_TRACE (c.what);
        presetsRoot.deleteRecursively();

        // A factory preset an earlier version shipped: only a marker that was read may delete it.
        const auto old = presetFile ("Factory/Old Preset.qorx");
        writeText (old, "old");
        ASSERT_TRUE (c.make (marker.getFullPathName().toStdString()));

        {
            HangWatchdog watchdog (std::string ("creating the processor with ") + c.what + " as the marker",
                                   std::chrono::seconds (5));
            TambrixAudioProcessor processor;

            juce::String slotA, slotB;
            processor.getSlotPresetNames (slotA, slotB);
            EXPECT_EQ (slotA, "Factory/Default");
            EXPECT_TRUE (processor.slotHasBaseline[0].load()) << "Factory/Default was loaded";
        }

        for (const auto& name : factoryFileNames)
            EXPECT_EQ (fileBytes (presetFile ("Factory/" + name)), embeddedFactoryBytes (name)) << name;

        EXPECT_TRUE (old.existsAsFile());
        EXPECT_EQ (shippedPresetSyncFailed.load(), c.isFolder);

        if (! c.isFolder)
        {
            ASSERT_FALSE (marker.isSymbolicLink());
            ASSERT_LT (marker.getSize(), 1024);
            EXPECT_EQ (marker.loadFileAsString(), expectedMarkerText);
        }
        else
        {
            EXPECT_TRUE (marker.getChildFile ("inside.txt").existsAsFile()) << "the folder is left as it was";
        }
    }
}

TEST_F (ProcessorPresetStartupTest, AUserDirsFileThatIsNotASmallRegularFileNeitherBlocksCreationNorMovesThePresets)
{
    // Creation looks up the application-data folder, which on Linux means reading
    // ~/.config/user-dirs.dirs: whatever sits there must not hold a scanning host, and the
    // presets stay in ~/.config as when the file is missing.
    const auto userDirs = applicationData.getChildFile ("user-dirs.dirs");

    for (const auto& c : HostileFile::inPlaceOfASmallFile (std::int64_t { 3 } << 30))
    {
        SCOPED_TRACE (c.what);
        applicationData.deleteRecursively();
        ASSERT_TRUE (applicationData.createDirectory().wasOk());
        ASSERT_TRUE (c.make (userDirs.getFullPathName().toStdString()));

        {
            HangWatchdog watchdog (std::string ("creating the processor with ") + c.what + " as user-dirs.dirs",
                                   std::chrono::seconds (5));
            AddressSpaceCap cap;
            TambrixAudioProcessor processor;

            ASSERT_NE (processor.presetManager, nullptr);
            EXPECT_EQ (processor.presetManager->presetsRoot, presetsRoot);
            EXPECT_TRUE (processor.slotHasBaseline[0].load()) << "Factory/Default was loaded";
        }

        EXPECT_EQ (marker.loadFileAsString(), expectedMarkerText);
    }

    applicationData.deleteRecursively();
}
