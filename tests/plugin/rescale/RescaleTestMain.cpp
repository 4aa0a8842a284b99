#include "hostkit/ScreenConnection.h"
#include "support/TemporaryHome.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The host side opens windows on a bare X server, as the plug-in does.
    tambrixhost::ScreenConnection::setUpHostProcess();
    createWindowManagerAtoms();

    // The hosted plug-in writes its settings below HOME.
    TemporaryHome home ("tambrix-rescale-test-home");

    if (! home.isValid())
        return 2;

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
