#pragma once

#include "RunBenchmarks.h"
#include "support/TemporaryHome.h"

#include <juce_events/juce_events.h>

/** The main of a benchmark that builds processors or editors: HOME points at a throwaway folder
    for the run, so the user's real presets and settings are never touched, and the framework is
    initialised as a plug-in host would have it. */
inline int runBenchmarksInTemporaryHome (int& argc, char** argv)
{
    TemporaryHome home ("tambrix-bench-home");

    if (! home.isValid())
        return 2;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return runRegisteredBenchmarks (argc, argv);
}
