/*
 * Runs every test under a throwaway HOME, with window-manager atoms created and JUCE initialised,
 * and returns 2 when no temporary home exists.
 */
#include "support/TemporaryHome.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    TemporaryHome home ("tambrix-test-home");

    if (! home.isValid())
        return 2;

    createWindowManagerAtoms();
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
