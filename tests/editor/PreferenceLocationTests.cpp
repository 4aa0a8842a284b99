#include "ui/editor/UiShortcutsPreference.h"

#include <gtest/gtest.h>

TEST (PreferenceLocation, ShortcutsPreferenceLivesInTheUsersConfigurationFolder)
{
    const auto file = uiShortcutsPrefsOptions ("TAMBRIX");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto config = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    EXPECT_EQ (file.getFileName(), "Rescale-TAMBRIX-Shortcuts.pref");
    EXPECT_EQ (file.getParentDirectory(), config.getChildFile ("Lumvex"));
    EXPECT_NE (file.getParentDirectory().getParentDirectory(), home) << "never a folder straight in the home folder";
}
