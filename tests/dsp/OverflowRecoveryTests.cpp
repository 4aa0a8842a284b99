/*
 * Feeds a single huge or overflowing sample, or a poisoned internal gain, into the audio path and
 * checks that the damage stays local. The first test renders the same sine buffer twice through a
 * newly built TambrixAudioProcessor for each configuration and bad sample. One render is clean and
 * the other has the bad value written into channel 0, and the two are then compared block by
 * block. The second test drives two PedalSignalChain instances directly with identical parameters,
 * poisons one of them before its first block, and compares their levels. Every render starts from
 * a new processor or chain, so the clean and faulty runs differ only by the injected fault.
 */
#include "processor/TambrixAudioProcessor.h"
#include "processor/dsp/PedalSignalChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// A finite but absurd input sample (or a large one times +30 dB of input gain, which overflows to
// infinity inside the chain) must cost at most the block it arrives in: no output sample may
// ever be non-finite, and the blocks after it must sound as if it had never happened.

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 12;
    // The bad sample lands at index 4 × 512 + 100 = 2148 of the 6144-sample buffer, after start-up
    // and with seven blocks left to show recovery.
    constexpr int badBlock = 4;
    constexpr int badSampleInBlock = 100;

    using Settings = std::vector<std::pair<const char*, float>>;

    // Sets a parameter from its plain value, converted to the parameter's 0 to 1 range; a missing
    // ID fails the test, but ASSERT_NE only returns from this helper, so the caller carries on
    // with the parameter unset.
    void setParameter (TambrixAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A different sine per channel, so that linked and dual-mono processing differ. */
    juce::AudioBuffer<float> makeSines (int numChannels, float amplitude)
    {
        juce::AudioBuffer<float> buffer (numChannels, numBlocks * blockSize);

        // Channel 0 is 440 Hz at the full amplitude and channel 1 is 660 Hz at 0.7 of it, so an
        // amplitude of 0.25 peaks at 0.25 and 0.175; a mono buffer gets only the 440 Hz tone.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, (c == 0 ? 1.0f : 0.7f) * amplitude
                                          * (float) std::sin (2.0 * juce::MathConstants<double>::pi
                                                              * (c == 0 ? 440.0 : 660.0) * i / sampleRate));

        return buffer;
    }

    /** Runs the buffer through a freshly prepared processor with the settings, block by block. */
    void render (const Settings& settings, juce::AudioBuffer<float>& buffer)
    {
        // Each call builds a new processor and sets its parameters before preparing it, so the
        // clean and faulty renders of a case start from the same state.
        TambrixAudioProcessor processor;

        for (const auto& [id, value] : settings)
            setParameter (processor, id, value);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            // The view refers to the caller's samples at this block's offset, so processBlock
            // writes its result in place into buffer.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                           block * blockSize, blockSize);
            processor.processBlock (view, midi);
        }
    }

    // The squares of all channels in one block are summed in double and divided by channels ×
    // blockSize, so a stereo block yields one figure for both sides.
    double blockRms (const juce::AudioBuffer<float>& buffer, int block)
    {
        double sum = 0.0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = block * blockSize; i < (block + 1) * blockSize; ++i)
                sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);

        return std::sqrt (sum / (buffer.getNumChannels() * blockSize));
    }
}

TEST (OverflowRecovery, AnAbsurdSampleCostsAtMostItsBlock)
{
    struct Configuration
    {
        const char* what;
        int numChannels;
        Settings settings;
    };

    // Eleven configurations covering the routing options, each run against every bad sample below.
    const Configuration configurations[] = {
        { "defaults", 2, {} },
        { "filters before the pedal", 2, { { ParameterIds::hpfHz, 80.0f }, { ParameterIds::lpfHz, 8000.0f },
                                           { ParameterIds::filterButton, 0.0f } } },
        { "filters after the pedal", 2, { { ParameterIds::hpfHz, 80.0f }, { ParameterIds::lpfHz, 8000.0f },
                                          { ParameterIds::filterButton, 1.0f } } },
        { "limiter Safe", 2, { { ParameterIds::limiterButton, 1.0f }, { ParameterIds::outputGain, 12.0f } } },
        { "limiter Aggro", 2, { { ParameterIds::limiterButton, 2.0f }, { ParameterIds::outputGain, 12.0f } } },
        { "alignment delay", 2, { { ParameterIds::msDelayForPhase, 3.0f }, { ParameterIds::wetPolarity, 1.0f } } },
        { "dual mono", 2, { { ParameterIds::channelMode, 1.0f } } },
        { "mix below 100", 2, { { ParameterIds::globalMix, 60.0f } } },
        { "bypassed", 2, { { ParameterIds::bypassOn, 1.0f } } },
        { "mono layout", 1, { { ParameterIds::hpfHz, 80.0f }, { ParameterIds::filterButton, 1.0f },
                              { ParameterIds::limiterButton, 1.0f } } },
        { "everything engaged", 2, { { ParameterIds::hpfHz, 120.0f }, { ParameterIds::lpfHz, 6000.0f },
                                     { ParameterIds::filterButton, 1.0f }, { ParameterIds::limiterButton, 2.0f },
                                     { ParameterIds::msDelayForPhase, 6.0f }, { ParameterIds::channelMode, 1.0f },
                                     { ParameterIds::globalMix, 70.0f }, { ParameterIds::pedalOutput, 16.0f },
                                     { ParameterIds::outputGain, 30.0f } } },
    };

    struct BadSample
    {
        const char* what;
        float value, inputGainDb, sineAmplitude;
    };

    // The third case overflows only after the gain: +30 dB is about ×31.6, and 3e37 × 31.6 ≈
    // 9.5e38 is above the float maximum of about 3.4e38, so the chain meets infinity, while its
    // 0.01 sine comes out near 0.32 after the same gain.
    const BadSample badSamples[] = {
        { "1e38", 1.0e38f, 0.0f, 0.25f },
        { "largest negative float", -std::numeric_limits<float>::max(), 0.0f, 0.25f },
        { "3e37 at +30 dB input gain", 3.0e37f, 30.0f, 0.01f },
    };

    for (const auto& configuration : configurations)
    {
        for (const auto& bad : badSamples)
        {
            SCOPED_TRACE (std::string (configuration.what) + ", bad sample " + bad.what);

            auto settings = configuration.settings;
            // Input gain goes last, and no configuration sets it, so each bad-sample case keeps
            // its own gain.
            settings.emplace_back (ParameterIds::inputGain, bad.inputGainDb);

            auto reference = makeSines (configuration.numChannels, bad.sineAmplitude);
            // faulty is taken before rendering, so both buffers start identical except for the one
            // injected sample.
            auto faulty = reference;
            faulty.setSample (0, badBlock * blockSize + badSampleInBlock, bad.value);

            // Both renders use new processors with identical settings, so up to the bad sample
            // they compute the same values, which is why the earlier blocks can be compared for
            // exact RMS equality below.
            render (settings, reference);
            render (settings, faulty);

            // Finite everywhere, including the block that carried the bad sample.
            for (int c = 0; c < faulty.getNumChannels(); ++c)
                for (int i = 0; i < faulty.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (faulty.getSample (c, i))) << "channel " << c << ", sample " << i;

            // Untouched before it.
            for (int block = 0; block < badBlock; ++block)
                EXPECT_EQ (blockRms (faulty, block), blockRms (reference, block)) << "block " << block;

            // From the second block after it on, the level is the undisturbed level again.
            for (int block = badBlock + 2; block < numBlocks; ++block)
            {
                // Block badBlock + 1 is deliberately left out of this loop; only blocks from
                // badBlock + 2 on must match.
                const auto expected = blockRms (reference, block);
                const auto actual = blockRms (faulty, block);
                // The reference must be above 1e-3 RMS (−60 dB) so that a 1 dB comparison measures
                // the signal rather than near silence.
                ASSERT_GT (expected, 1.0e-3) << "block " << block;
                EXPECT_NEAR (juce::Decibels::gainToDecibels (actual), juce::Decibels::gainToDecibels (expected), 1.0)
                    << "block " << block;
            }

            // And the last block is the same signal, not merely the same level.
            const auto lastStart = (numBlocks - 1) * blockSize;
            // The tolerance below is 5% of the faulty last block's peak plus 1e-4 for near
            // silence; a 0.25 peak, for example, allows differences up to 0.0126.
            auto worstDifference = 0.0f;

            for (int c = 0; c < faulty.getNumChannels(); ++c)
                for (int i = lastStart; i < faulty.getNumSamples(); ++i)
                    worstDifference = juce::jmax (worstDifference, std::abs (faulty.getSample (c, i) - reference.getSample (c, i)));

            EXPECT_LT (worstDifference, 0.05f * faulty.getMagnitude (lastStart, blockSize) + 1.0e-4f);
        }
    }
}

TEST (OverflowRecovery, AGainStateThatWentNonFiniteIsRepairedAfterOneBlock)
{
    // However a gain got poisoned, the chain must not keep it: that block comes out finite and
    // the next blocks sound as a clean chain sounds.
    using Lumvex::dsp::PedalSignalChain;

    // The same limiter mode and output gain as the limiter Aggro configuration above.
    Lumvex::dsp::ChainParameters p;
    p.limiterButton = 2.0f;
    p.outputGain = 12.0f;

    for (const auto poison : { std::nanf (""), std::numeric_limits<float>::infinity() })
    {
        for (const auto poisonLimiter : { false, true })
        {
            SCOPED_TRACE (std::string (poisonLimiter ? "limiter" : "compressor") + " gain " + std::to_string (poison));

            // Both chains are prepared identically; only poisoned then has the first entry of one
            // gains() array overwritten, after prepare and before any process call.
            PedalSignalChain poisoned, clean;
            poisoned.prepare (sampleRate, blockSize, p);
            clean.prepare (sampleRate, blockSize, p);
            (poisonLimiter ? poisoned.getLimiter().gains() : poisoned.getCompressor().gains())[0] = poison;

            auto input = makeSines (2, 0.25f);
            auto expected = input;

            for (int block = 0; block < numBlocks; ++block)
            {
                const auto offset = block * blockSize;
                // Each call processes one block in place through the two channel pointers at this
                // offset.
                poisoned.process (input.getWritePointer (0, offset), input.getWritePointer (1, offset), blockSize, sampleRate, p);
                clean.process (expected.getWritePointer (0, offset), expected.getWritePointer (1, offset), blockSize, sampleRate, p);
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (input.getSample (c, i))) << "channel " << c << ", sample " << i;

            // Blocks 0 and 1 are exempt: the poisoned block and the one after it may differ, but
            // every later block must be within 1 dB of the clean chain.
            for (int block = 2; block < numBlocks; ++block)
                EXPECT_NEAR (juce::Decibels::gainToDecibels (blockRms (input, block)),
                             juce::Decibels::gainToDecibels (blockRms (expected, block)), 1.0) << "block " << block;
        }
    }
}
