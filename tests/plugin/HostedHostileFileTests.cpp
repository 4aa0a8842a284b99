#include "HostedPluginFixture.h"

#include "hostkit/PresetFile.h"
#include "support/AddressSpaceCap.h"
#include "support/HangWatchdog.h"
#include "support/HostileFile.h"

using tambrixhost::PresetFile;

namespace tambrixtest
{

TEST (HostedCreation, AMarkerThatIsNotASmallRegularFileNeitherHoldsTheHostNorDeletesAnything)
{
    // The bundle reads the file listing its installed factory presets every time a host creates
    // it, scanning included. Whatever sits at that path must not hold the host.
    const auto presets = PresetFile::getPresetsFolder();
    const auto marker = presets.getChildFile (".Lumvex-shipped-presets-v1.txt");
    const auto old = presets.getChildFile ("Factory/Old Preset.qorx");

    const juce::String installedList = "Factory/Default.qorx\n"
                                       "Factory/Glue Factory.qorx\n"
                                       "Factory/Punchy Pancakes.qorx\n"
                                       "Factory/Razidovad Eva.qorx\n"
                                       "Factory/Whisper Smasher.qorx\n";

    // The sync completes and writes a real list over all but the folder.
    for (const auto& c : HostileFile::inPlaceOfASmallFile (300 << 20, "inside.txt"))
    {
        SCOPED_TRACE (c.what);
        marker.deleteRecursively();
        ASSERT_TRUE (old.getParentDirectory().createDirectory().wasOk());

        // A factory preset an earlier version shipped: only a marker that was read may delete it.
        ASSERT_TRUE (old.replaceWithText ("old"));
        ASSERT_TRUE (c.make (marker.getFullPathName().toStdString()));

        {
            HangWatchdog watchdog (std::string ("scanning and creating the plug-in with ") + c.what + " as the marker",
                                   std::chrono::seconds (10));
            ASSERT_NE (loadBuiltPlugin(), nullptr);
        }

        // Every factory preset is in place with the values the plug-in ships (the installed
        // Default has the filters' Off values, which the stand-in written first lacks).
        for (const auto* name : { "Default", "Glue Factory", "Punchy Pancakes", "Razidovad Eva", "Whisper Smasher" })
        {
            std::vector<PresetFile::Value> values;
            EXPECT_TRUE (readPresetFile (presets.getChildFile ("Factory").getChildFile (juce::String (name) + ".qorx"), values))
                << name;
        }

        EXPECT_TRUE (presets.getChildFile ("Factory/Default.qorx").loadFileAsString().contains ("filterOffSentinelsVersion=\"1\""));
        EXPECT_TRUE (old.existsAsFile());

        if (! c.isFolder)
        {
            ASSERT_FALSE (marker.isSymbolicLink());
            ASSERT_LT (marker.getSize(), 1024);
            EXPECT_EQ (marker.loadFileAsString(), installedList);
        }
        else
        {
            EXPECT_TRUE (marker.getChildFile ("inside.txt").existsAsFile()) << "the folder is left as it was";
        }
    }

    // Later tests find the folder as a normal start leaves it.
    marker.deleteRecursively();
    old.deleteFile();
    ASSERT_NE (loadBuiltPlugin(), nullptr);
}

TEST (HostedCreation, AUserDirsFileThatIsNotASmallRegularFileNeitherHoldsTheHostNorMovesThePresets)
{
    // Creating the plug-in looks up the application-data folder, which on Linux means reading
    // ~/.config/user-dirs.dirs: as a pipe it froze the host's scan, as a link to /dev/zero it ran
    // out of memory. The presets stay in ~/.config, as when the file is missing.
    const juce::File config ("~/.config");
    const auto userDirs = config.getChildFile ("user-dirs.dirs");
    const auto presets = config.getChildFile ("Lumvex/TAMBRIX/Presets");

    for (const auto& c : HostileFile::inPlaceOfASmallFile (std::int64_t { 3 } << 30))
    {
        SCOPED_TRACE (c.what);
        userDirs.deleteRecursively();
        presets.deleteRecursively();
        ASSERT_TRUE (config.createDirectory().wasOk());
        ASSERT_TRUE (c.make (userDirs.getFullPathName().toStdString()));

        {
            HangWatchdog watchdog (std::string ("scanning and creating the plug-in with ") + c.what + " as user-dirs.dirs",
                                   std::chrono::seconds (10));
            AddressSpaceCap cap;
            ASSERT_NE (loadBuiltPlugin(), nullptr);
        }

        {
            HangWatchdog watchdog (std::string ("the offline host finding its presets with ") + c.what + " as user-dirs.dirs",
                                   std::chrono::seconds (5));
            AddressSpaceCap cap;
            EXPECT_EQ (PresetFile::getPresetsFolder(), presets);
        }

        std::vector<PresetFile::Value> values;
        EXPECT_TRUE (readPresetFile (presets.getChildFile ("Factory/Default.qorx"), values))
            << "the factory presets are installed in ~/.config";
    }

    userDirs.deleteRecursively();
}

} // namespace tambrixtest
