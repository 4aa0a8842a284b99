#include "ui/editor/UiShortcutsPreference.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (PreferenceLocation, ShortcutsPreferenceLivesInTheUsersConfigurationFolder)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto config = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    EXPECT_EQ (file.getFileName(), "Rescale-TAMBRIX-Shortcuts.pref");
    EXPECT_EQ (file.getParentDirectory(), config.getChildFile ("Lumvex"));
    EXPECT_NE (file.getParentDirectory().getParentDirectory(), home) << "never a folder straight in the home folder";
}

TEST (PreferenceLocation, APipeInPlaceOfThePreferenceFileIsIgnoredWithoutWaiting)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    std::atomic<int> state { 1 };
    EXPECT_FALSE (readUiShortcutsPref (state, "TAMBRIX")); // would block for ever if it opened the pipe
    EXPECT_EQ (state.load(), 1);
    file.deleteFile();
}
