// Hosts build plug-in instances just to scan them, so constructing a processor, which also
// syncs the factory presets on disk, has to stay cheap.

#include "processor/TambrixAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    void constructAndDestroyProcessor (benchmark::State& state)
    {
        // The presets folder is in place, as it is for every instance after the first.
        std::make_unique<TambrixAudioProcessor>().reset();

        for (auto _ : state)
        {
            auto processor = std::make_unique<TambrixAudioProcessor>();
            benchmark::DoNotOptimize (processor.get());
            processor.reset();
        }
    }

    BENCHMARK (constructAndDestroyProcessor)->Unit (benchmark::kMillisecond);
}

int main (int argc, char** argv)
{
    // Never touch the real user's presets: HOME points at a throwaway folder for the run.
    char pattern[] = "/tmp/tambrix-bench-home-XXXXXX";

    if (mkdtemp (pattern) == nullptr)
        return 2;

    setenv ("HOME", pattern, 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    juce::File (pattern).deleteRecursively();
    return result;
}
