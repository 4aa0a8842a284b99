#include "hostkit/ScreenConnection.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <optional>
#include <string_view>

int main (int argc, char** argv)
{
    // The editor tests put hosted editors on screen, as a host does.
    tambrixhost::ScreenConnection::setUpHostProcess();

    // The hosted plug-in writes its presets and settings below HOME. A death-test child keeps
    // its parent's, which the parent removes even when the child crashes.
    const auto isDeathTestChild = std::any_of (argv, argv + argc, [] (const char* argument)
    {
        return std::string_view (argument).rfind ("--gtest_internal_run_death_test", 0) == 0;
    });

    std::optional<TemporaryHome> home;

    if (! isDeathTestChild && ! home.emplace ("tambrix-plugin-test-home").isValid())
        return 2;

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
