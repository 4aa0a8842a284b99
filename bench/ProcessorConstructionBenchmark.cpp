// Hosts build plug-in instances just to scan them, so constructing a processor, which also
// syncs the factory presets on disk, has to stay cheap.

#include "BenchmarkMain.h"

#include "processor/TambrixAudioProcessor.h"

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
    return runBenchmarksInTemporaryHome (argc, argv);
}
