/*
 * Runs audio through the built plug-in as a host does and checks the result. Output must be finite
 * and audible over several rates, block sizes and channel counts. It must stay finite under
 * constant automation and re-preparing. Filter cutoffs beyond half a low sample rate must add no
 * level, and two fresh instances must produce identical output. Every render feeds the demo
 * signal, which demo turns into a buffer, and the last test checks that signal itself.
 */
#include "HostedPluginFixture.h"

#include "DemoSignal.h"

using tambrixhost::DemoSignal;

namespace tambrixtest
{
namespace
{
    juce::AudioBuffer<float> demo (double sampleRate, int channels)
    {
        const auto signal = DemoSignal::generate (sampleRate, channels);
        // The channel count comes from the outer vector and the length from the first channel;
        // every channel is copied for that length.
        juce::AudioBuffer<float> buffer ((int) signal.size(), (int) signal.front().size());

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.copyFrom (channel, 0, signal[(size_t) channel].data(), buffer.getNumSamples());

        return buffer;
    }

    // Stops at the first NaN or infinity found in any channel.
    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return false;

        return true;
    }
}

// One hosting setup: the rate and block size the plug-in is prepared with, and the number of input
// channels.
struct RenderCase
{
    double sampleRate;
    int blockSize;
    int channels;
};

class HostedRenderTest : public testing::TestWithParam<RenderCase>
{
};

TEST_P (HostedRenderTest, DemoRendersToFiniteAudibleOutput)
{
    const auto& c = GetParam();
    auto plugin = loadBuiltPlugin (c.sampleRate, c.blockSize);
    ASSERT_NE (plugin, nullptr);

    // Settings that switch on every stage of the chain.
    const std::pair<const char*, const char*> settings[] = {
        { "inputGain", "6" },   { "tbrxPedalSensitivity", "9" }, { "limiterButton", "Aggro" },
        { "hpfHz", "60" },      { "lpfHz", "12000" },            { "msDelayForPhase", "1.5" },
        { "globalMix", "80" },  { "channelMode", "Dual Mono" },
    };

    for (auto& [id, text] : settings)
    {
        // A parameter this build does not have is skipped rather than failing the case.
        if (auto* parameter = plugin->findParameter (id))
        {
            ASSERT_TRUE (plugin->setParameterFromText (*parameter, text).wasOk()) << id;
        }
    }

    const auto input = demo (c.sampleRate, c.channels);
    juce::AudioBuffer<float> output;
    ASSERT_TRUE (plugin->render (input, output, c.sampleRate, c.blockSize).wasOk());

    ASSERT_EQ (output.getNumChannels(), c.channels);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    EXPECT_TRUE (allFinite (output));

    // Each channel must peak above 0.01, about -40 dBFS, so a stage that mutes one channel fails.
    for (int channel = 0; channel < c.channels; ++channel)
        EXPECT_GT (output.getMagnitude (channel, 0, output.getNumSamples()), 0.01f) << "channel " << channel << " is silent";
}

// Block sizes 37 and 333 leave a partial last block (441000 samples are 11918 blocks of 37 plus
// 34), and mono input and rates from 22050 to 96000 Hz are covered as well.
INSTANTIATE_TEST_SUITE_P (HostedPlugin, HostedRenderTest, testing::Values (
    RenderCase { 48000.0, 512,  2 },
    RenderCase { 44100.0, 1,    2 },
    RenderCase { 44100.0, 37,   1 },
    RenderCase { 96000.0, 4096, 2 },
    RenderCase { 22050.0, 333,  1 }));

TEST (HostedRender, AutomationEvery32SamplesAndRepreparingStayFinite)
{
    // What a busy session does: every control swept while audio runs in small blocks, then the
    // same instance prepared again at other rates.
    auto plugin = loadBuiltPlugin (44100.0, 32);
    ASSERT_NE (plugin, nullptr);

    const auto parameters = plugin->getPluginParameters();
    ASSERT_FALSE (parameters.isEmpty());

    // The same instance is prepared again at each rate, ending at 8000 Hz, far below the others.
    for (const auto sampleRate : { 44100.0, 96000.0, 8000.0 })
    {
        SCOPED_TRACE (sampleRate);
        const auto input = demo (sampleRate, 2);
        juce::AudioBuffer<float> output;
        int blockIndex = 0;

        const auto automate = [&] (int)
        {
            // Each parameter moves on its own period, so the combinations keep changing; the
            // bypass switch stays off so the chain keeps running.
            for (int i = 1; i < parameters.size(); ++i)
            {
                // Parameter i advances 1/(7 + 3i) radian per block: parameter 1 moves 0.1 radian
                // per block and sweeps fully in about 63 blocks. Every value stays between 0 and
                // 1.
                const auto phase = (double) blockIndex / (double) (7 + 3 * i);
                tambrixhost::HostedPlugin::setNormalisedValue (*parameters[i], (float) (0.5 + 0.5 * std::sin (phase)));
            }

            ++blockIndex;
        };

        ASSERT_TRUE (plugin->render (input, output, sampleRate, 32, {}, automate).wasOk());
        EXPECT_TRUE (allFinite (output));
        // 64 is about +36 dB over full scale, a bound that catches an output that has blown up
        // rather than a check on level.
        EXPECT_LT (output.getMagnitude (0, output.getNumSamples()), 64.0f);
    }
}

TEST (HostedRender, TopFilterSettingsAtLowSampleRatesStayStable)
{
    // Cutoffs go up to 20 kHz whatever the rate. Below 40 kHz a cutoff past half the sample rate
    // must neither blow the output up nor make it louder than the unfiltered chain: the filters
    // only ever take level away.
    const std::pair<const char*, const char*> settings[] = { { "hpfHz", "20000" }, { "hpfHz", "15000" },
                                                             { "lpfHz", "20000" }, { "lpfHz", "4100" } };

    // A fresh instance per setting keeps one setting from carrying into the next render; if the
    // load fails, the empty buffer fails the channel check below.
    const auto renderWith = [] (double sampleRate, const char* id, const char* text)
    {
        juce::AudioBuffer<float> output;
        auto plugin = loadBuiltPlugin (sampleRate, 512);

        if (plugin == nullptr)
            return output;

        if (auto* parameter = plugin->findParameter (id))
        {
            EXPECT_TRUE (plugin->setParameterFromText (*parameter, text).wasOk()) << id;
        }

        EXPECT_TRUE (plugin->render (demo (sampleRate, 2), output, sampleRate, 512).wasOk());
        return output;
    };

    for (const auto sampleRate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0 })
    {
        // The high-pass switched off gives the reference level that each setting is compared with.
        const auto unfiltered = renderWith (sampleRate, "hpfHz", "Off");
        ASSERT_TRUE (allFinite (unfiltered)) << sampleRate;
        const auto unfilteredLevel = unfiltered.getRMSLevel (0, 0, unfiltered.getNumSamples());

        for (auto& [id, text] : settings)
        {
            const auto output = renderWith (sampleRate, id, text);
            ASSERT_EQ (output.getNumChannels(), 2);
            EXPECT_TRUE (allFinite (output)) << id << " = " << text << " at " << sampleRate << " Hz";
            // The factor 1.12 allows about +1 dB (20·log10 1.12 ≈ 0.98) over the reference before
            // a setting counts as louder.
            EXPECT_LE (output.getRMSLevel (0, 0, output.getNumSamples()), unfilteredLevel * 1.12f)
                << id << " = " << text << " at " << sampleRate << " Hz makes the output louder";
        }
    }
}

TEST (HostedRender, RendersAreRepeatable)
{
    // Two fresh instances given the same input must agree sample for sample.
    juce::AudioBuffer<float> outputs[2];
    const auto input = demo (48000.0, 2);

    for (auto& output : outputs)
    {
        auto plugin = loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->render (input, output, 48000.0, 256).wasOk());
    }

    // Samples are compared exactly, with no tolerance, so any randomness or state carried between
    // instances shows up.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (outputs[0].getSample (channel, i), outputs[1].getSample (channel, i)) << "sample " << i;
}

TEST (DemoSignal, IsTenSecondsDeterministicAndBelowFullScale)
{
    const auto first = DemoSignal::generate (48000.0, 2);
    const auto second = DemoSignal::generate (48000.0, 2);
    ASSERT_EQ (first.size(), 2u);
    // Ten seconds at the given rate: 480000 samples at 48000 Hz, and 441000 at 44100 Hz below.
    ASSERT_EQ (first[0].size(), 480000u);
    EXPECT_EQ (first, second);

    float peak = 0.0f;

    for (auto& channel : first)
        for (auto sample : channel)
            peak = std::max (peak, std::abs (sample));

    // The peak must lie between 0.4 and 0.7, loud enough to drive the chain yet below full scale.
    EXPECT_GT (peak, 0.4f);
    EXPECT_LT (peak, 0.7f);
    EXPECT_EQ (DemoSignal::generate (44100.0, 1)[0].size(), 441000u);
}

} // namespace tambrixtest
