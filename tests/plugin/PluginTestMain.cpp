#include "hostkit/ScreenConnection.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The editor tests put hosted editors on screen, as a host does.
    tambrixhost::ScreenConnection::setUpHostProcess();

    // The hosted plug-in writes its presets and settings below HOME.
    TemporaryHome home ("tambrix-plugin-test-home");

    if (! home.isValid())
        return 2;

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
