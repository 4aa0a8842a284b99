/*
 * Checks where the shortcuts preference lives and how its reader copes with odd paths. The file
 * sits in a Lumvex folder under the user's configuration folder. A pipe or device in its place is
 * refused within a watchdog's limit and leaves the state word unchanged. With a per-case home
 * folder, the file follows an XDG_CONFIG_HOME line in user-dirs.dirs, and a pipe in place of that
 * file is treated as no file. Surface's settings file is shown to use the same folder.
 */
#include "ui/editor/UiShortcutsPreference.h"
#include "ui/rescale/Surface.h"

#include "support/HangWatchdog.h"
#include "support/HomeForOneCase.h"
#include "support/HostileFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (PreferenceLocation, ShortcutsPreferenceLivesInTheUsersConfigurationFolder)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto config = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    EXPECT_EQ (file.getFileName(), "Rescale-TAMBRIX-Shortcuts.pref");
    EXPECT_EQ (file.getParentDirectory(), config.getChildFile ("Lumvex"));
    // Rules out the framework's Linux default of a folder straight under home.
    EXPECT_NE (file.getParentDirectory().getParentDirectory(), home) << "never a folder straight in the home folder";
}

TEST (PreferenceLocation, APipeOrADeviceInPlaceOfThePreferenceFileIsIgnoredWithoutWaiting)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    for (const auto& c : HostileFile::inPlaceOfASmallFile (std::int64_t { 3 } << 30, ""))
    {
        SCOPED_TRACE (c.what);
        file.deleteRecursively();
        ASSERT_TRUE (c.make (file.getFullPathName().toStdString()));

        // State starts at 1 so a refused read shows as no change.
        std::atomic<int> state { 1 };
        {
            // Reports a hang if the read blocks past five seconds, as opening a pipe with no
            // writer can.
            HangWatchdog watchdog (std::string ("reading the shortcuts preference from ") + c.what, std::chrono::seconds (5));
            EXPECT_FALSE (readUiShortcutsPref (state, "TAMBRIX"));
        }
        EXPECT_EQ (state.load(), 1);
    }

    file.deleteRecursively();
}

TEST (PreferenceLocation, SettingsFollowAMovedConfigurationFolderAndAPipeInPlaceOfUserDirsIsNotWaitedFor)
{
    // The framework's rule moves the configuration folder by a line in ~/.config/user-dirs.dirs;
    // a pipe there counts as no file (the framework's own lookup would wait for a writer).
    const struct { const char* what; bool moved; } cases[] = {
        { "a line naming ~/moved", true },
        { "a pipe", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HomeForOneCase home;
        const auto userDirs = home.folder.getChildFile (".config/user-dirs.dirs");
        ASSERT_TRUE (home.folder.getChildFile ("moved").createDirectory().wasOk());
        ASSERT_TRUE (userDirs.getParentDirectory().createDirectory().wasOk());

        if (c.moved)
        {
            ASSERT_TRUE (userDirs.replaceWithText ("XDG_CONFIG_HOME=\"$HOME/moved\"\n"));
        }
        else
        {
            // A pipe with no writer: opening it for reading would block.
            ASSERT_EQ (mkfifo (userDirs.getFullPathName().toRawUTF8(), 0600), 0);
        }

        const auto folder = home.folder.getChildFile (c.moved ? "moved/Lumvex" : ".config/Lumvex");
        const auto writeOn = [] (const juce::File& prefs) { return prefs.getParentDirectory().createDirectory().wasOk()
                                                                && prefs.replaceWithData ("1\n", 2); };

        // "On" wherever the preference would be read if the line were ignored, if it were taken
        // when it should not be, or if the framework's Linux default (a folder straight in the
        // home folder) were used: only the folder the settings follow may be read.
        for (const auto* wrongFolder : { ".config/Lumvex", "moved/Lumvex", "Lumvex" })
        {
            // Writes 1 to the same preference file in every candidate folder except the expected
            // one, so reading any of them would turn the state into 3.
            const auto decoy = home.folder.getChildFile (wrongFolder);

            if (decoy != folder)
            {
                ASSERT_TRUE (writeOn (decoy.getChildFile ("Rescale-TAMBRIX-Shortcuts.pref")));
            }
        }

        {
            HangWatchdog watchdog (std::string ("placing the settings with ") + c.what + " in user-dirs.dirs",
                                   std::chrono::seconds (5));
            EXPECT_EQ (uiShortcutsPrefsOptions ("TAMBRIX").getParentDirectory(), folder);

            std::atomic<int> state { 1 };
            // With only decoys present nothing may be read; after 1 is written to the expected
            // folder, the read succeeds and gives 3.
            EXPECT_FALSE (readUiShortcutsPref (state, "TAMBRIX")) << "a preference in another folder was read";
            EXPECT_EQ (state.load(), 1);

            ASSERT_TRUE (writeOn (folder.getChildFile ("Rescale-TAMBRIX-Shortcuts.pref")));
            EXPECT_TRUE (readUiShortcutsPref (state, "TAMBRIX"));
            EXPECT_EQ (state.load(), 3) << "the preference in the folder the settings follow is read";

            auto content = std::make_unique<juce::Component>();
            content->setSize (400, 300);
            // Built with the same name to show its settings file shares the folder.
            qorxRescale::Surface surface (std::move (content), "TAMBRIX", juce::Font (12.0f), [] (int, int) {});
            EXPECT_EQ (surface.settingsFile().getParentDirectory(), folder);
        }

        // Skipped for the pipe, where the framework's own lookup would block.
        if (c.moved)
        {
            EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Lumvex"), folder)
                << "the framework agrees";
        }
    }
}
