#include "ui/editor/UiShortcutsPreference.h"
#include "ui/rescale/Surface.h"

#include "support/HangWatchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST (PreferenceLocation, ShortcutsPreferenceLivesInTheUsersConfigurationFolder)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto config = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    EXPECT_EQ (file.getFileName(), "Rescale-TAMBRIX-Shortcuts.pref");
    EXPECT_EQ (file.getParentDirectory(), config.getChildFile ("Lumvex"));
    EXPECT_NE (file.getParentDirectory().getParentDirectory(), home) << "never a folder straight in the home folder";
}

TEST (PreferenceLocation, APipeOrADeviceInPlaceOfThePreferenceFileIsIgnoredWithoutWaiting)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto path = file.getFullPathName().toRawUTF8();

    const struct { const char* what; std::function<bool()> make; } cases[] = {
        { "a pipe (opening it would wait for a writer)", [path] { return mkfifo (path, 0600) == 0; } },
        { "a link to /dev/zero (reading it never ends)", [path] { return symlink ("/dev/zero", path) == 0; } },
        { "a folder", [&file] { return file.createDirectory().wasOk(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteRecursively();
        ASSERT_TRUE (c.make());

        std::atomic<int> state { 1 };
        {
            HangWatchdog watchdog (std::string ("reading the shortcuts preference from ") + c.what, std::chrono::seconds (5));
            EXPECT_FALSE (readUiShortcutsPref (state, "TAMBRIX"));
        }
        EXPECT_EQ (state.load(), 1);
    }

    file.deleteRecursively();
}

namespace
{
    /** Points HOME at a fresh folder inside the test's own home while it lives. */
    class HomeForOneCase
    {
    public:
        HomeForOneCase()
        {
            EXPECT_TRUE (originalHome.isNotEmpty());
            EXPECT_TRUE (folder.createDirectory().wasOk());
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~HomeForOneCase()
        {
            setenv ("HOME", originalHome.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        const juce::String originalHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        const juce::File folder = juce::File (originalHome).getChildFile ("preference-location-" + juce::Uuid().toString());

        JUCE_DECLARE_NON_COPYABLE (HomeForOneCase)
    };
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
            ASSERT_EQ (mkfifo (userDirs.getFullPathName().toRawUTF8(), 0600), 0);
        }

        const auto folder = home.folder.getChildFile (c.moved ? "moved/Lumvex" : ".config/Lumvex");

        {
            HangWatchdog watchdog (std::string ("placing the settings with ") + c.what + " in user-dirs.dirs",
                                   std::chrono::seconds (5));
            EXPECT_EQ (uiShortcutsPrefsOptions ("TAMBRIX").getParentDirectory(), folder);

            std::atomic<int> state { 1 };
            EXPECT_FALSE (readUiShortcutsPref (state, "TAMBRIX"));

            auto content = std::make_unique<juce::Component>();
            content->setSize (400, 300);
            qorxRescale::Surface surface (std::move (content), "TAMBRIX", juce::Font (12.0f), [] (int, int) {});
            EXPECT_EQ (surface.settingsFile().getParentDirectory(), folder);
        }

        if (c.moved)
        {
            EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Lumvex"), folder)
                << "the framework agrees";
        }
    }
}
