#include "AllocationCounter.h"

#include "processor/TambrixAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    struct RealtimeCase
    {
        double sampleRate;
        int preparedBlockSize;
        int hostBlockSize;      // larger than prepared: the processor must split it
        int numChannels;
    };

    std::string describe (const RealtimeCase& c)
    {
        return std::to_string ((int) c.sampleRate) + " Hz, prepared " + std::to_string (c.preparedBlockSize)
             + ", blocks of " + std::to_string (c.hostBlockSize) + ", " + std::to_string (c.numChannels) + " ch";
    }

    /** Host-like abuse: every parameter jumps to a random value, in phases of automation and of
        steady settings, over loud noise, silence after loud input, and the odd non-finite sample. */
    class HostSimulator
    {
    public:
        explicit HostSimulator (unsigned seed) : rng (seed) {}

        void automateEverything (TambrixAudioProcessor& processor)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (unit (rng));
        }

        void fillInput (juce::AudioBuffer<float>& buffer, int blockIndex)
        {
            const auto phase = (blockIndex / 97) % 4;
            const auto amplitude = phase == 0 ? 0.0f : (phase == 1 ? 4.0f : (phase == 2 ? 0.3f : 1.0e-30f));

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, amplitude * (2.0f * unit (rng) - 1.0f));

            if (blockIndex % 211 == 5)
                buffer.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());

            if (blockIndex % 307 == 9)
                buffer.setSample (buffer.getNumChannels() - 1, buffer.getNumSamples() - 1, std::numeric_limits<float>::infinity());
        }

    private:
        std::mt19937 rng;
        std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
    };

    class RealtimeSafety : public ::testing::TestWithParam<RealtimeCase> {};
}

//==============================================================================
TEST_P (RealtimeSafety, ProcessBlockNeverAllocatesAndOutputsOnlyNormalNumbers)
{
    // Under a sanitizer its runtime owns the allocator: only the output checks run there (and the
    // sanitizer watches every step for undefined behaviour).
    const auto countAllocations = AllocationCounter::isActive();
    const auto c = GetParam();
    TambrixAudioProcessor processor;
    processor.setPlayConfigDetails (c.numChannels, c.numChannels, c.sampleRate, c.preparedBlockSize);
    processor.prepareToPlay (c.sampleRate, c.preparedBlockSize);

    HostSimulator host (1234u + (unsigned) c.hostBlockSize);
    juce::AudioBuffer<float> buffer (c.numChannels, c.hostBlockSize);
    juce::MidiBuffer midi;

    // Thousands of blocks, and at least a second of audio for the large ones.
    const auto numBlocks = juce::jmax (3000, (int) (c.sampleRate * 1.5) / c.hostBlockSize);
    const auto automationInterval = juce::jmax (1, 32 / c.hostBlockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto automating = (block / 150) % 2 == 0;

        if (automating && block % automationInterval == 0)
            host.automateEverything (processor);

        // Now and then a slot or preset change is being applied while audio runs.
        processor.stateChangeInProgress = (block % 500) >= 490;

        host.fillInput (buffer, block);

        AllocationCounter::Counts counts;
        {
            AllocationCounter::ScopedAllocationCount scope;
            processor.processBlock (buffer, midi);
            counts = scope.getCounts();
        }

        if (countAllocations)
        {
            ASSERT_EQ (counts.allocations, 0u) << describe (c) << ", block " << block;
            ASSERT_EQ (counts.frees, 0u) << describe (c) << ", block " << block;
        }

        if (processor.stateChangeInProgress)
            continue;

        for (int ch = 0; ch < c.numChannels; ++ch)
        {
            for (int i = 0; i < c.hostBlockSize; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (y)) << describe (c) << ", block " << block << ", sample " << i;
                ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL) << describe (c) << ", block " << block << ", sample " << i;
            }
        }
    }

    processor.stateChangeInProgress = false;
}

TEST (RealtimeSafetyCounter, CountsAnAllocationOnThisThread)
{
    if (! AllocationCounter::isActive())
        GTEST_SKIP();

    // Called through volatile pointers so that the compiler cannot drop the pair.
    void* (*volatile allocate) (std::size_t) = std::malloc;
    void (*volatile release) (void*) = std::free;

    AllocationCounter::ScopedAllocationCount scope;
    release (allocate (16));
    EXPECT_GE (scope.getCounts().allocations, 1u);
    EXPECT_GE (scope.getCounts().frees, 1u);
}

static std::vector<RealtimeCase> makeCases()
{
    std::vector<RealtimeCase> cases;

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto blockSize : { 1, 17, 32, 512, 2048 })
            cases.push_back ({ rate, blockSize, blockSize, 2 });

        cases.push_back ({ rate, 512, 2048 + 13, 2 });
    }

    // Low rates, where high cutoffs sit past Nyquist (8 kHz blocks also compute with 44.1 kHz).
    cases.push_back ({ 8000.0, 64, 64, 2 });
    cases.push_back ({ 22050.0, 333, 333, 2 });

    cases.push_back ({ 48000.0, 512, 512, 1 });
    cases.push_back ({ 44100.0, 17, 64, 1 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, RealtimeSafety, ::testing::ValuesIn (makeCases()));
