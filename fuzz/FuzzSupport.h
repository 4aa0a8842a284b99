#pragma once

// Shared set-up for the libFuzzer targets: a private HOME (the processor writes its preset folders
// there), JUCE's GUI initialiser, and a way to fail loudly that survives release builds.

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/TambrixAudioProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

// The libFuzzer entry points every target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace FuzzSupport
{
    inline char* privateHomePath()
    {
        static char pattern[] = "/tmp/tambrix-fuzz-home-XXXXXX";
        return pattern;
    }

    /** Points HOME at a fresh temporary folder for the whole run. */
    inline void usePrivateHome()
    {
        if (mkdtemp (privateHomePath()) == nullptr)
            std::abort();

        setenv ("HOME", privateHomePath(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DATA_HOME");
    }

    /** The processors under test. They and JUCE are torn down by an exit handler registered after
        JUCE's own statics exist, so the teardown runs while those statics are still alive.
    */
    inline std::vector<std::unique_ptr<TambrixAudioProcessor>>& processors()
    {
        static auto* list = new std::vector<std::unique_ptr<TambrixAudioProcessor>>();
        return *list;
    }

    inline juce::ScopedJuceInitialiser_GUI*& juceInitialiser()
    {
        static juce::ScopedJuceInitialiser_GUI* initialiser = nullptr;
        return initialiser;
    }

    inline void shutdown()
    {
        processors().clear();
        juce::File (juce::String (privateHomePath())).deleteRecursively();
        delete juceInitialiser();
        juceInitialiser() = nullptr;
    }

    /** Private HOME, JUCE, and the given number of prepared processors. */
    inline void initialise (int numProcessors)
    {
        usePrivateHome();
        juceInitialiser() = new juce::ScopedJuceInitialiser_GUI();

        for (int i = 0; i < numProcessors; ++i)
        {
            processors().push_back (std::make_unique<TambrixAudioProcessor>());
            processors().back()->prepareToPlay (48000.0, 256);
        }

        std::atexit (shutdown);
    }

    /** Aborts with a message: a broken invariant is a finding like a crash. */
    [[noreturn]] inline void fail (const char* what)
    {
        std::fprintf (stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }

    inline void check (bool condition, const char* what)
    {
        if (! condition)
            fail (what);
    }

    /** Every parameter's normalised value, by id. */
    inline std::map<juce::String, float> normalisedValues (TambrixAudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();

        return values;
    }

    /** Everything the state covers, plus the flags that must never stay raised. */
    struct Snapshot
    {
        juce::MemoryBlock state;
        std::map<juce::String, float> values;
        juce::String presetA, presetB;

        bool operator== (const Snapshot& other) const
        {
            return state == other.state && values == other.values && presetA == other.presetA && presetB == other.presetB;
        }
    };

    inline Snapshot snapshot (TambrixAudioProcessor& processor)
    {
        Snapshot s;
        processor.getStateInformation (s.state);
        s.values = normalisedValues (processor);
        processor.getSlotPresetNames (s.presetA, s.presetB);
        return s;
    }

    inline void checkLiveStateIsSane (TambrixAudioProcessor& processor)
    {
        check (! processor.stateChangeInProgress.load(), "stateChangeInProgress left raised");
        check (! processor.presetLoadInProgress.load(), "presetLoadInProgress left raised");

        for (auto* p : processor.getParameters())
        {
            const auto value = p->getValue();
            check (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "parameter outside 0..1");
        }
    }
}
