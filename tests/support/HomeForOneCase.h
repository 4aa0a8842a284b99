#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>

/** Points HOME at a fresh folder inside the test's own home while it lives, so that each case of
    a table starts from an empty home.
*/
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

    /** The file by which the framework's rule moves the configuration folder. */
    juce::File userDirsFile() const { return folder.getChildFile (".config/user-dirs.dirs"); }

    const juce::String originalHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const juce::File folder = juce::File (originalHome).getChildFile ("case-home-" + juce::Uuid().toString());

    JUCE_DECLARE_NON_COPYABLE (HomeForOneCase)
};
