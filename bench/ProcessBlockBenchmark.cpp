// The cost of the audio path: processBlock at 48 kHz stereo, in nanoseconds per sample frame and
// as a multiple of real time, for the default settings, with everything engaged, with every
// parameter automated every block, and for silence after loud input (denormals).
//
// A noise-free figure comes from the fixed-work mode, run under callgrind:
//   valgrind --tool=callgrind --toggle-collect='TambrixAudioProcessor::processBlock*'
//            ProcessBlockBenchmark --fixed-frames=480000 --setting=defaults --block=512
// and dividing the instructions by the frames (bench/measure-instructions.sh does this).
//
// Handed those counts (--instructions=FILE, lines of "setting block instructions-per-frame"),
// the timed run also reports instructions per frame and the instructions retired per nanosecond,
// which tells a sample loop that waits on dependent operations from one that does too much work.
// bench/measure-speed.sh does both, for one or more builds side by side.

#include "processor/TambrixAudioProcessor.h"
#include "support/TemporaryHome.h"
#include "RunBenchmarks.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;

    enum class Setting
    {
        defaults,
        engaged,    // filters on and crossfading between pre and post, limiter "Aggro", delay 3.37 ms, mix 70 %, dual mono
        automated,  // every parameter jumps to a new value every block
        silenceAfterLoud
    };

    void setParameter (TambrixAudioProcessor& processor, const char* id, float value)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** One processor with a fixed input and the per-block host behaviour of a setting. */
    class Workload
    {
    public:
        Workload (Setting s, int blockSize)
            : setting (s), buffer (2, blockSize), input (2, blockSize)
        {
            std::mt19937 noise (7);
            std::uniform_real_distribution<float> dist (-0.5f, 0.5f);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    input.setSample (c, i, dist (noise) + 0.4f * (float) std::sin (0.03 * i + c));

            if (setting == Setting::engaged)
            {
                setParameter (processor, ParameterIds::hpfHz, 120.0f);
                setParameter (processor, ParameterIds::lpfHz, 9000.0f);
                setParameter (processor, ParameterIds::limiterButton, 2.0f);
                setParameter (processor, ParameterIds::msDelayForPhase, 3.37f);
                setParameter (processor, ParameterIds::globalMix, 70.0f);
                setParameter (processor, ParameterIds::channelMode, 1.0f);
                setParameter (processor, ParameterIds::outputGain, 6.0f);
            }

            processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            // Settle the meters, gains and filters before measuring.
            for (int i = 0; i < 50; ++i)
                processOneBlock();
        }

        void processOneBlock()
        {
            prepareBlock();
            processor.processBlock (buffer, midi);
            ++blockCount;
        }

        /** The host's share of a block (copying input, moving parameters); not timed by callgrind. */
        void prepareBlock()
        {
            const auto n = buffer.getNumSamples();

            if (setting == Setting::silenceAfterLoud)
            {
                // A loud burst every 100 blocks, silence in between: filter tails decay towards denormals.
                const auto gain = blockCount % 100 == 0 ? 8.0f : 0.0f;

                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, input.getReadPointer (c), n, gain);

                return;
            }

            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input, c, 0, n);

            if (setting == Setting::engaged)
            {
                // Flip the filter placement every 10 ms so the 20 ms crossfade never settles.
                samplesSinceFlip += n;

                if (samplesSinceFlip >= 480)
                {
                    samplesSinceFlip = 0;
                    placementPost = ! placementPost;
                    setParameter (processor, ParameterIds::filterButton, placementPost ? 1.0f : 0.0f);
                }
            }
            else if (setting == Setting::automated)
            {
                for (auto* parameter : processor.getParameters())
                    parameter->setValueNotifyingHost (unit (rng));
            }
        }

        TambrixAudioProcessor processor;
        Setting setting;
        juce::AudioBuffer<float> buffer, input;
        juce::MidiBuffer midi;
        std::mt19937 rng { 99 };
        std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
        int samplesSinceFlip = 0;
        bool placementPost = false;
        long long blockCount = 0;
    };

    const char* commandLineName (Setting setting)
    {
        switch (setting)
        {
            case Setting::defaults:          return "defaults";
            case Setting::engaged:           return "engaged";
            case Setting::automated:         return "automated";
            case Setting::silenceAfterLoud:  return "silence";
        }

        return "";
    }

    /** Instructions per frame counted by callgrind, by setting and block size (see the top). */
    std::map<std::pair<std::string, int>, double>& countedInstructions()
    {
        static std::map<std::pair<std::string, int>, double> counts;
        return counts;
    }

    bool readInstructionCounts (const char* path)
    {
        std::ifstream in (path);
        std::string setting;
        int block = 0;
        double perFrame = 0.0;

        while (in >> setting >> block >> perFrame)
            countedInstructions()[{ setting, block }] = perFrame;

        return in.eof();
    }

    void processBlockBenchmark (benchmark::State& state, Setting setting)
    {
        const auto blockSize = (int) state.range (0);
        Workload workload (setting, blockSize);

        for (auto _ : state)
        {
            state.PauseTiming();
            workload.prepareBlock();
            state.ResumeTiming();

            workload.processor.processBlock (workload.buffer, workload.midi);
            ++workload.blockCount;
            benchmark::ClobberMemory();
        }

        const auto frames = (double) state.iterations() * blockSize;
        state.counters["ns/frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["x realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);

        const auto counted = countedInstructions().find ({ commandLineName (setting), blockSize });

        if (counted != countedInstructions().end())
        {
            state.counters["instr/frame"] = counted->second;
            state.counters["instr/ns"] = benchmark::Counter (frames * counted->second * 1.0e-9, benchmark::Counter::kIsRate);
        }
    }

    void registerBenchmarks()
    {
        const std::pair<const char*, Setting> settings[] = { { "Defaults", Setting::defaults },
                                                             { "EverythingEngaged", Setting::engaged },
                                                             { "AllAutomated", Setting::automated },
                                                             { "SilenceAfterLoud", Setting::silenceAfterLoud } };

        for (const auto& [name, setting] : settings)
        {
            benchmark::RegisterBenchmark ((std::string ("ProcessBlock/") + name).c_str(),
                                          [setting = setting] (benchmark::State& s) { processBlockBenchmark (s, setting); })
                ->Arg (32)->Arg (512)->Arg (2048)
                ->Unit (benchmark::kMicrosecond);
        }
    }

    //==============================================================================
    bool parseSetting (const char* text, Setting& result)
    {
        const std::pair<const char*, Setting> names[] = { { "defaults", Setting::defaults }, { "engaged", Setting::engaged },
                                                          { "automated", Setting::automated }, { "silence", Setting::silenceAfterLoud } };

        for (const auto& [name, setting] : names)
            if (std::strcmp (text, name) == 0)
                return (result = setting), true;

        return false;
    }

    /** Processes a fixed number of frames: the same work every run, for instruction counting. */
    int runFixedFrames (long long frames, Setting setting, int blockSize)
    {
        Workload workload (setting, blockSize);
        const auto blocks = frames / blockSize;

        for (long long b = 0; b < blocks; ++b)
            workload.processOneBlock();

        std::printf ("processed %lld frames in blocks of %d\n", blocks * blockSize, blockSize);
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Never touch the real user's presets: HOME points at a throwaway folder for the run.
    TemporaryHome home ("tambrix-bench-home");

    if (! home.isValid())
        return 2;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    long long fixedFrames = 0;
    auto setting = Setting::defaults;
    int blockSize = 512;

    // Our own options are taken out; the rest goes to the benchmark library.
    std::vector<char*> benchmarkArguments { argv[0] };

    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--fixed-frames=", 15) == 0)
            fixedFrames = std::atoll (argv[i] + 15);
        else if (std::strncmp (argv[i], "--setting=", 10) == 0)
        {
            if (! parseSetting (argv[i] + 10, setting))
                return 1;
        }
        else if (std::strncmp (argv[i], "--block=", 8) == 0)
            blockSize = juce::jmax (1, std::atoi (argv[i] + 8));
        else if (std::strncmp (argv[i], "--instructions=", 15) == 0)
        {
            if (! readInstructionCounts (argv[i] + 15))
            {
                std::fprintf (stderr, "cannot read instruction counts from %s\n", argv[i] + 15);
                return 1;
            }
        }
        else
            benchmarkArguments.push_back (argv[i]);
    }

    if (fixedFrames > 0)
        return runFixedFrames (fixedFrames, setting, blockSize);

    registerBenchmarks();
    auto benchmarkArgumentCount = (int) benchmarkArguments.size();
    benchmarkArguments.push_back (nullptr);
    return runRegisteredBenchmarks (benchmarkArgumentCount, benchmarkArguments.data());
}
