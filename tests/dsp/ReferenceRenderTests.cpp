/*
 * Compares the processor's output with renders stored as raw float32 files, one file per
 * RenderCase. makeCases builds the case list, and makeSignal and render turn a case into an output
 * buffer while parameters move per block. The parameterized test loads the matching file and
 * measures the worst error. The disabled generator uses the same render and writes each buffer
 * with toBytes, so a file and its check come from the same rendering code. The channel-major order
 * of toBytes must match the readFloat loop in the test.
 */
#include "processor/TambrixAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The processor's output, frozen in tests/data/renders: every later version must stay within
// 1e-6 of it (relative above full scale, where a float step is larger than that) on every
// signal, setting, layout, rate and block size below. Speed work may reorder float arithmetic
// but must not change the sound. The renders are written once, by hand, by the disabled
// generator at the end (--gtest_also_run_disabled_tests --gtest_filter='*GenerateReferenceRenders*')
// and then committed; regenerate them only for an intended change of the sound.

namespace
{
    enum class Signal { noise, sines, impulses, silenceAfterLoud };
    enum class Setting { defaults, engaged, automated };

    // One render: the input signal, how parameters move, the channel count, and the rate and block
    // size used both for preparing and for slicing.
    struct RenderCase
    {
        Signal signal;
        Setting setting;
        int numChannels;
        double sampleRate;
        int blockSize;
    };

    // Samples per channel, so a stereo file holds 2 × 6000 × 4 = 48000 bytes.
    constexpr int renderLength = 6000;

    const char* nameOf (Signal s)
    {
        switch (s)
        {
            case Signal::noise:             return "noise";
            case Signal::sines:             return "sines";
            case Signal::impulses:          return "impulses";
            case Signal::silenceAfterLoud:  return "silence-after-loud";
        }

        return "?";
    }

    const char* nameOf (Setting s)
    {
        switch (s)
        {
            case Setting::defaults:  return "defaults";
            case Setting::engaged:   return "engaged";
            case Setting::automated: return "automated";
        }

        return "?";
    }

    // For example noise, defaults, stereo at 44.1 kHz with block 32 becomes
    // noise-defaults-stereo-44100-32; the string names both the file and the test.
    std::string describe (const RenderCase& c)
    {
        return std::string (nameOf (c.signal)) + "-" + nameOf (c.setting) + "-" + (c.numChannels == 1 ? "mono" : "stereo")
             + "-" + std::to_string ((int) c.sampleRate) + "-" + std::to_string (c.blockSize);
    }

    /** Every signal and setting on both layouts, each at two rate and block size pairs, so that
        every setting meets every rate and the block sizes from 1 to 2048 (odd ones included). */
    std::vector<RenderCase> makeCases()
    {
        const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
        const int blocks[] = { 32, 512, 2048, 100, 1, 333 };
        std::vector<RenderCase> cases;
        int k = 0;

        for (auto signal : { Signal::noise, Signal::sines, Signal::impulses, Signal::silenceAfterLoud })
            for (auto setting : { Setting::defaults, Setting::engaged, Setting::automated })
                for (auto channels : { 2, 1 })
                    for (int pair = 0; pair < 2; ++pair, ++k)
                        cases.push_back ({ signal, setting, channels, rates[(k + k / 8) % 4], blocks[(k + k / 12) % 6] });

        return cases;
    }

    /** A small fixed generator, so the signals and the automation do not depend on the library's distributions. */
    class Random
    {
    public:
        // The seed is multiplied and offset with 32-bit unsigned wraparound, so consecutive seeds
        // start from states that differ by the whole multiplier.
        explicit Random (std::uint32_t seed) : state (seed * 2654435761u + 12345u) {}

        /** 0 .. 1 (1 excluded). */
        float next() noexcept
        {
            // A linear congruential step with wraparound; the top 24 bits are scaled by 2^-24,
            // which float holds exactly, so results run from 0 to 16777215 / 16777216.
            state = state * 1664525u + 1013904223u;
            return (float) (state >> 8) * (1.0f / 16777216.0f);
        }

        // Maps next() onto −1 up to just below 1.
        float bipolar() noexcept    { return 2.0f * next() - 1.0f; }

    private:
        std::uint32_t state;
    };

    juce::AudioBuffer<float> makeSignal (Signal signal, int numChannels, double sampleRate)
    {
        juce::AudioBuffer<float> buffer (numChannels, renderLength);
        // Each signal kind has its own seed and one generator serves all channels, so channel 1 of
        // noise continues channel 0's sequence.
        Random random (77u + (std::uint32_t) signal);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* x = buffer.getWritePointer (c);

            for (int i = 0; i < renderLength; ++i)
            {
                const auto t = (double) i / sampleRate;

                switch (signal)
                {
                    case Signal::noise:
                        x[i] = 0.6f * random.bipolar();
                        break;
                    case Signal::sines:
                        // A loud low tone, a quieter high one and a slow swell, different per channel.
                        x[i] = (float) ((0.7 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * t))
                                            * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 37.0 * c) * t)
                                        + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * (5100.0 - 900.0 * c) * t));
                        break;
                    case Signal::impulses:
                        // A 1.0 every 701 samples and a −0.5 every 1303, offset by 17 and 5
                        // samples per channel index so stereo channels differ; channel 0 starts
                        // with 1.0 at sample 0, channel 1 first hits 1.0 at sample 684.
                        x[i] = (i + 17 * c) % 701 == 0 ? 1.0f : ((i + 5 * c) % 1303 == 0 ? -0.5f : 0.0f);
                        break;
                    case Signal::silenceAfterLoud:
                        // The first 1500 samples are noise with peaks up to 4, well above full
                        // scale, followed by silence for the rest of the render.
                        x[i] = i < renderLength / 4 ? 4.0f * random.bipolar() : 0.0f;
                        break;
                }
            }
        }

        return buffer;
    }

    void setParameter (TambrixAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Renders a case as the host would: the setting's parameter moves before each block. */
    juce::AudioBuffer<float> render (const RenderCase& c)
    {
        TambrixAudioProcessor processor;

        // Engaged values are set before preparing; the other settings start from the defaults.
        if (c.setting == Setting::engaged)
        {
            setParameter (processor, ParameterIds::hpfHz, 120.0f);
            setParameter (processor, ParameterIds::lpfHz, 9000.0f);
            setParameter (processor, ParameterIds::limiterButton, 2.0f);
            setParameter (processor, ParameterIds::msDelayForPhase, 3.37f);
            setParameter (processor, ParameterIds::globalMix, 70.0f);
            setParameter (processor, ParameterIds::channelMode, 1.0f);
            setParameter (processor, ParameterIds::outputGain, 6.0f);
        }

        // Sets both input and output channel counts, so mono cases run on a one-channel layout.
        processor.setPlayConfigDetails (c.numChannels, c.numChannels, c.sampleRate, c.blockSize);
        processor.prepareToPlay (c.sampleRate, c.blockSize);

        auto buffer = makeSignal (c.signal, c.numChannels, c.sampleRate);
        juce::MidiBuffer midi;
        // The automation generator depends only on the block size, so rerunning a case gives the
        // same parameter values.
        Random automation (1000u + (std::uint32_t) c.blockSize);
        auto samplesSinceFlip = 0;
        auto placementPost = false;

        for (int offset = 0; offset < renderLength; offset += c.blockSize)
        {
            const auto n = juce::jmin (c.blockSize, renderLength - offset);

            if (c.setting == Setting::engaged)
            {
                // Flip the filter placement every 10 ms, so the crossfade keeps running.
                samplesSinceFlip += n;

                // At 48 kHz the threshold is 480 samples; the counter restarts at 0 and drops the
                // excess, so 333-sample blocks flip every second block and 2048-sample blocks flip
                // every block.
                if (samplesSinceFlip >= (int) (c.sampleRate * 0.01))
                {
                    samplesSinceFlip = 0;
                    placementPost = ! placementPost;
                    setParameter (processor, ParameterIds::filterButton, placementPost ? 1.0f : 0.0f);
                }
            }
            else if (c.setting == Setting::automated && (offset / c.blockSize) % juce::jmax (1, 64 / c.blockSize) == 0)
            {
                // Every parameter jumps, at most every 64 samples (so the small blocks also see steady stretches).
                for (auto* parameter : processor.getParameters())
                    parameter->setValueNotifyingHost (automation.next());
            }

            // n may be shorter for the last slice, e.g. 6000 in blocks of 333 leaves 6000 − 18 ×
            // 333 = 6 samples.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), c.numChannels, offset, n);
            processor.processBlock (block, midi);
        }

        return buffer;
    }

    juce::File renderFile (const RenderCase& c)
    {
        // Files sit in a renders folder under the TAMBRIX_TEST_DATA_DIR directory, named by
        // describe with a .f32 extension.
        return juce::File (TAMBRIX_TEST_DATA_DIR).getChildFile ("renders").getChildFile (describe (c) + ".f32");
    }

    /** Channels one after the other, little-endian float32. */
    juce::MemoryBlock toBytes (const juce::AudioBuffer<float>& buffer)
    {
        juce::MemoryOutputStream out;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                out.writeFloat (buffer.getSample (c, i));

        return out.getMemoryBlock();
    }

    class ReferenceRender : public ::testing::TestWithParam<RenderCase> {};
}

//==============================================================================
TEST_P (ReferenceRender, StaysWithinOneMillionthOfTheFrozenRender)
{
    const auto c = GetParam();
    juce::MemoryBlock bytes;
    ASSERT_TRUE (renderFile (c).loadFileAsData (bytes)) << "missing " << renderFile (c).getFullPathName();
    // A file of the wrong size fails before any comparison; a stereo case needs 48000 bytes.
    ASSERT_EQ (bytes.getSize(), (size_t) (c.numChannels * renderLength) * sizeof (float)) << describe (c);

    const auto output = render (c);
    // Reads the loaded bytes in place, channel after channel, in the order toBytes wrote them.
    juce::MemoryInputStream in (bytes, false);
    auto largest = 0.0, largestRelative = 0.0;
    auto worstChannel = 0, worstSample = 0;

    for (int ch = 0; ch < c.numChannels; ++ch)
    {
        for (int i = 0; i < renderLength; ++i)
        {
            const auto expected = (double) in.readFloat();
            const auto actual = (double) output.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (actual)) << describe (c) << " channel " << ch << " sample " << i;

            const auto difference = std::abs (actual - expected);
            // Below full scale the error is absolute and above it relative: an expected 2.0 that
            // is off by 1e-6 counts as 5e-7.
            const auto relative = difference / juce::jmax (1.0, std::abs (expected));
            largest = juce::jmax (largest, difference);

            // The reported channel and sample mark the worst relative error, while largest tracks
            // the worst absolute one.
            if (relative > largestRelative)
            {
                largestRelative = relative;
                worstChannel = ch;
                worstSample = i;
            }
        }
    }

    EXPECT_LE (largestRelative, 1.0e-6) << describe (c) << ": channel " << worstChannel << " sample " << worstSample;
    // The worst absolute difference goes into the test report with 12 decimals and is printed for
    // every case, passing or not.
    RecordProperty ("largestDifference", juce::String (largest, 12).toStdString());
    std::printf ("[ render   ] %-44s largest difference %.3g\n", describe (c).c_str(), largest);
}

INSTANTIATE_TEST_SUITE_P (SignalsSettingsLayoutsRatesAndBlocks, ReferenceRender, ::testing::ValuesIn (makeCases()),
                          [] (const ::testing::TestParamInfo<RenderCase>& param)
                          {
                              auto name = describe (param.param);
                              // Test names may contain only letters, digits and underscores, so
                              // the dashes from describe become underscores.
                              std::replace (name.begin(), name.end(), '-', '_');
                              return name;
                          });

// The DISABLED_ prefix keeps this out of normal runs; it creates the renders folder if needed and
// overwrites each case's file.
TEST (ReferenceRenders, DISABLED_GenerateReferenceRenders)
{
    for (const auto& c : makeCases())
    {
        const auto file = renderFile (c);
        file.getParentDirectory().createDirectory();
        const auto bytes = toBytes (render (c));
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
    }
}
