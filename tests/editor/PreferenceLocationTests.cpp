#include "ui/editor/UiShortcutsPreference.h"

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
