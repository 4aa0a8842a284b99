/*
 * Runs TambrixAudioProcessor end to end through processBlock and checks what it sounds like. The
 * tests cover silence outside the prepared state, exact dry output at zero mix, wet-only polarity
 * and the alignment delay. They also cover the bypass ramp, splitting of oversized blocks, the
 * limiter ceiling, pass-through during a state change, meter ballistics, mono buffers, and
 * settings that must be inaudible. Seeded noise from makeNoise is copied so that processed and
 * reference buffers start identical, processInBlocks feeds a buffer in host-sized slices, and
 * buffersEqual compares samples exactly. Some tests set parameters before preparing and others
 * after, where the change is expected to ramp or crossfade in.
 */
#include "processor/TambrixAudioProcessor.h"
#include "processor/dsp/PeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    // ASSERT_NE returns from this helper only, so a missing ID fails the test while the caller
    // continues.
    void setParameter (TambrixAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The seed fixes the sequence, and channels are filled one after another from the same
    // generator, so channel 1 continues the sequence rather than repeating channel 0.
    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, unsigned seed, float amplitude = 0.5f)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, dist (rng));

        return buffer;
    }

    /** Runs a whole buffer through the processor in blocks of the given size. */
    void processInBlocks (TambrixAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        // The last slice is cut to what remains, e.g. 1000 samples in blocks of 64 give 15 full
        // slices and one of 40; each slice refers to buffer's memory, so processing happens in
        // place.
        for (int offset = 0; offset < buffer.getNumSamples(); offset += blockSize)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset,
                                            juce::jmin (blockSize, buffer.getNumSamples() - offset));
            processor.processBlock (block, midi);
        }
    }

    // Exact float comparison of every channel of a from fromSample to its end; b must have at
    // least a's channels and samples.
    bool buffersEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int fromSample = 0)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = fromSample; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;

        return true;
    }

    class ProcessorAudio : public ::testing::Test
    {
    protected:
        void prepare (double rate = 48000.0, int blockSize = 512)
        {
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }

        TambrixAudioProcessor processor;
    };
}

//==============================================================================
TEST_F (ProcessorAudio, SilentBeforePrepareAndAfterRelease)
{
    // The fixture's processor has not been prepared yet, so processBlock must output silence, and
    // it must do so again after releaseResources.
    auto buffer = makeNoise (2, 256, 1);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);

    prepare();
    buffer = makeNoise (2, 256, 1);
    processor.processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);

    processor.releaseResources();
    buffer = makeNoise (2, 256, 1);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST_F (ProcessorAudio, MixAtZeroReturnsTheDryInputExactly)
{
    // Every wet-path option is on before preparing, yet zero mix must give back the input bit for
    // bit, including 0.9 peaks that the gain and limiter would otherwise change.
    setParameter (processor, ParameterIds::globalMix, 0.0f);
    setParameter (processor, ParameterIds::inputGain, 12.0f);
    setParameter (processor, ParameterIds::hpfHz, 300.0f);
    setParameter (processor, ParameterIds::limiterButton, 2.0f);
    setParameter (processor, ParameterIds::wetPolarity, 1.0f);
    setParameter (processor, ParameterIds::msDelayForPhase, 2.5f);
    prepare();

    const auto input = makeNoise (2, 4800, 2, 0.9f);
    auto output = input;
    processInBlocks (processor, output, 512);
    EXPECT_TRUE (buffersEqual (input, output));
}

TEST_F (ProcessorAudio, PolarityInvertsOnlyTheWetPath)
{
    TambrixAudioProcessor flipped;

    // Both are prepared before the polarity is changed, so flipped glides to the inverted wet path
    // instead of starting inverted.
    for (auto* p : { &processor, &flipped })
    {
        p->setRateAndBufferSizeDetails (48000.0, 256);
        p->prepareToPlay (48000.0, 256);
    }

    setParameter (flipped, ParameterIds::wetPolarity, 1.0f);

    auto plain = makeNoise (2, 9600, 3);
    auto inverted = plain;
    // At 48 kHz the 50 ms glide is 2400 samples, which is where the inversion check below starts.
    processInBlocks (processor, plain, 256);
    processInBlocks (flipped, inverted, 256);

    // After the 50 ms glide the whole (fully wet) output is inverted.
    for (int c = 0; c < 2; ++c)
        for (int i = 2400; i < 9600; ++i)
            ASSERT_NEAR (inverted.getSample (c, i), -plain.getSample (c, i), 1.0e-6f) << i;

    // With a dry mix the polarity changes nothing.
    for (auto* p : { &processor, &flipped })
        setParameter (*p, ParameterIds::globalMix, 0.0f);

    // The processors keep their state from the first run; since the mix changed after preparing,
    // equality with each other and with the input is only required from sample 1200 (25 ms) on.
    const auto input = makeNoise (2, 4800, 4);
    plain = input;
    inverted = input;
    processInBlocks (processor, plain, 256);
    processInBlocks (flipped, inverted, 256);
    EXPECT_TRUE (buffersEqual (plain, inverted, 1200));
    EXPECT_TRUE (buffersEqual (input, inverted, 1200));
}

TEST_F (ProcessorAudio, DelayMovesTheWetSignal)
{
    TambrixAudioProcessor delayed;
    // Only delayed gets the 2.5 ms alignment delay; processor keeps the default, so the two
    // outputs should differ by a shift alone.
    setParameter (delayed, ParameterIds::msDelayForPhase, 2.5f);   // 120 samples at 48 kHz

    for (auto* p : { &processor, &delayed })
    {
        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
    }

    juce::AudioBuffer<float> a (2, 2048), b (2, 2048);
    a.clear();
    // One 0.5 impulse at sample 100 on both channels; the check reads channel 0 and stops at 1800
    // so that i + 120 stays inside the 2048 samples.
    a.setSample (0, 100, 0.5f);
    a.setSample (1, 100, 0.5f);
    b.makeCopyOf (a);

    processInBlocks (processor, a, 512);
    processInBlocks (delayed, b, 512);

    // 2.5 ms x 0.001 x 48000 in single precision is 120 samples plus a few millionths.
    for (int i = 0; i < 1800; ++i)
        ASSERT_NEAR (b.getSample (0, i + 120), a.getSample (0, i), 2.0e-5f) << i;
}

TEST_F (ProcessorAudio, BypassRampsToTheDryInput)
{
    prepare();
    // Both changes come after prepareToPlay, so the bypass crossfades in, and the 10 dB input gain
    // must not appear in the dry result.
    setParameter (processor, ParameterIds::inputGain, 10.0f);
    setParameter (processor, ParameterIds::bypassOn, 1.0f);

    const auto input = makeNoise (2, 4800, 5, 0.9f);
    auto output = input;
    processInBlocks (processor, output, 480);

    // 0.02f is slightly below 0.02, so in double 48000 × 0.02f is just under 960 and floor gives
    // 959; the output must differ somewhere from 859 on and equal the input exactly from 959.
    const auto rampLength = (int) std::floor (48000.0 * 0.02f);
    EXPECT_FALSE (buffersEqual (input, output, rampLength - 100)) << "still crossfading before 20 ms";
    EXPECT_TRUE (buffersEqual (input, output, rampLength)) << "dry (without input gain) once the ramp ends";
}

TEST_F (ProcessorAudio, BlockLargerThanPreparedIsSplit)
{
    TambrixAudioProcessor reference;
    reference.setRateAndBufferSizeDetails (48000.0, 64);
    reference.prepareToPlay (48000.0, 64);
    processor.setRateAndBufferSizeDetails (48000.0, 0);
    // Prepared for 64 samples, this processor then gets all 1000 samples in one call and must
    // match reference fed in 64-sample slices (15 of 64 and one of 40) exactly.
    processor.prepareToPlay (48000.0, 0);     // a block size of 0 prepares for 64

    for (auto* p : { &processor, &reference })
        setParameter (*p, ParameterIds::inputGain, 4.0f);

    const auto input = makeNoise (2, 1000, 6);
    auto whole = input, pieces = input;
    juce::MidiBuffer midi;
    processor.processBlock (whole, midi);
    processInBlocks (reference, pieces, 64);
    EXPECT_TRUE (buffersEqual (whole, pieces));
}

TEST_F (ProcessorAudio, FullScaleSineNeverExceedsTheCeiling)
{
    using Lumvex::dsp::PeakLimiter;

    // The final mix may round the limited sample by one step of float precision.
    const auto bound = PeakLimiter::limiterCeiling * (1.0f + 2.0f * std::numeric_limits<float>::epsilon());

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto mode : { 1.0f, 2.0f })
        {
            TambrixAudioProcessor p;
            setParameter (p, ParameterIds::limiterButton, mode);
            setParameter (p, ParameterIds::outputGain, 12.0f);
            setParameter (p, ParameterIds::msDelayForPhase, 1.3f);
            p.setRateAndBufferSizeDetails (rate, 512);
            p.prepareToPlay (rate, 512);

            // The cast applies before the division, giving half a second: 22050 samples at 44.1
            // kHz up to 96000 at 192 kHz.
            juce::AudioBuffer<float> buffer (2, (int) rate / 2);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // A full-scale 997 Hz sine, inverted on the right channel and raised a further 12
                // dB by the output gain, so the limiter is driven in both modes at every rate.
                const auto s = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / rate);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, -s);
            }

            processInBlocks (p, buffer, 512);
            EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), bound) << rate << " Hz, mode " << mode;
            // getMagnitude covers every channel; requiring more than 0.99 keeps the limiter from
            // passing by simply lowering the level far below the ceiling.
            EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples()), 0.99f);
        }
    }
}

TEST_F (ProcessorAudio, StateChangePassesAudioThroughWithNonFiniteSamplesZeroed)
{
    prepare();
    setParameter (processor, ParameterIds::inputGain, -6.0f);
    // With a state change flagged, the output must be the input with the infinity at channel 1,
    // sample 10, replaced by 0 and every other sample unchanged.
    processor.stateChangeInProgress = true;

    auto input = makeNoise (2, 512, 7);
    input.setSample (1, 10, std::numeric_limits<float>::infinity());
    auto output = input;
    juce::MidiBuffer midi;
    processor.processBlock (output, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (c, i), (c == 1 && i == 10) ? 0.0f : input.getSample (c, i));

    // The −6 dB input gain is not applied to the passed-through audio but is seen by the input
    // meter, so that meter must read below the output meter.
    EXPECT_GT (processor.outputMeterPosition.load(), processor.inputMeterPosition.load()) << "the input meter sees -6 dB";
    processor.stateChangeInProgress = false;
}

TEST_F (ProcessorAudio, MetersFollowBlocksAndDecayWhenIdle)
{
    // Zero mix makes the output equal the input, so both meters see the same −24 dB peak.
    setParameter (processor, ParameterIds::globalMix, 0.0f);
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    buffer.setSample (0, 3, juce::Decibels::decibelsToGain (-24.0f));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // A −24 dB peak must map to meter position 0.5 on both meters.
    EXPECT_NEAR (processor.inputMeterPosition.load(), 0.5f, 1.0e-4f);
    EXPECT_NEAR (processor.outputMeterPosition.load(), 0.5f, 1.0e-4f);
    EXPECT_TRUE (processor.audioRunning.load()) << "no play head counts as running";

    buffer.clear();
    processor.processBlock (buffer, midi);
    // Over one silent block of 512 samples at 44.1 kHz (about 11.6 ms) the peak falls with a 0.1 s
    // time constant, a factor of about 0.89.
    EXPECT_NEAR (processor.inputPeak.load(), juce::Decibels::decibelsToGain (-24.0f) * std::exp (-(512.0 / 44100.0) / 0.1), 1.0e-6);

    const auto last = processor.lastBlockTime.load();
    const auto held = processor.inputPeak.load();
    // Idle decay is measured from lastBlockTime; 40 ms after it the 50 ms hold still keeps
    // inputPeak unchanged.
    processor.decayMetersWhenIdle (last + 0.04);
    EXPECT_EQ (processor.inputPeak.load(), held) << "meters hold for 50 ms";

    processor.decayMetersWhenIdle (last + 0.1);
    // The expected factor exp(−0.06 / 0.15) ≈ 0.67 uses the 60 ms since the previous call at +40
    // ms and a 0.15 s time constant.
    EXPECT_NEAR (processor.inputPeak.load(), held * std::exp (-0.06 / 0.15), 1.0e-6);
    EXPECT_TRUE (processor.audioRunning.load());

    // After 250 ms without a block audioRunning must be false.
    processor.decayMetersWhenIdle (last + 0.25);
    EXPECT_FALSE (processor.audioRunning.load());

    // 199 more calls 16 ms apart add about 3.2 s of idling, after which the peak and both
    // positions must be exactly 0, not merely small.
    for (int i = 1; i < 200; ++i)
        processor.decayMetersWhenIdle (last + 0.25 + 0.016 * i);

    EXPECT_EQ (processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (processor.inputMeterPosition.load(), 0.0f);
    EXPECT_EQ (processor.outputMeterPosition.load(), 0.0f);
}

TEST_F (ProcessorAudio, MonoLayoutProcessesTheLeftChannel)
{
    prepare();
    // The processor is prepared with its default layout but handed a one-channel buffer; that
    // channel must be processed and stay finite.
    auto mono = makeNoise (1, 2048, 8);
    const auto input = mono;
    processInBlocks (processor, mono, 512);

    EXPECT_FALSE (buffersEqual (input, mono));

    for (int i = 0; i < 2048; ++i)
        ASSERT_TRUE (std::isfinite (mono.getSample (0, i)));
}

TEST (ProcessorAudioSettings, SettingsThatMustNotChangeTheSound)
{
    // Pairs of settings that the audio path must treat identically.
    struct Case
    {
        const char* what;
        int numChannels;
        const char* id;
        float a, b;
    };

    const Case cases[] = {
        { "channel mode on a mono layout", 1, ParameterIds::channelMode, 0.0f, 1.0f },
        { "a high-pass below 9.5 Hz is off", 2, ParameterIds::hpfHz, 0.0f, 9.0f },
    };

    // Each case renders the same noise through two processors that differ only in the one
    // parameter, and the outputs must be bit-identical.
    for (const auto& c : cases)
    {
        TambrixAudioProcessor first, second;
        setParameter (first, c.id, c.a);
        setParameter (second, c.id, c.b);

        // Both processors also get limiter mode 1 and are prepared at 44.1 kHz after the parameter
        // under test is set.
        for (auto* p : { &first, &second })
        {
            setParameter (*p, ParameterIds::limiterButton, 1.0f);
            p->setRateAndBufferSizeDetails (44100.0, 256);
            p->prepareToPlay (44100.0, 256);
        }

        auto a = makeNoise (c.numChannels, 4096, 9, 0.8f);
        auto b = a;
        processInBlocks (first, a, 256);
        processInBlocks (second, b, 256);
        EXPECT_TRUE (buffersEqual (a, b)) << c.what;
    }
}

TEST (ProcessorAudioSettings, FilterPlacementCrossfadesOver20Milliseconds)
{
    // pre keeps the filters before the pedal, post has them after from the start, and switching
    // moves from pre to post after the warm-up so its block can be compared with both.
    TambrixAudioProcessor pre, switching, post;
    setParameter (post, ParameterIds::filterButton, 1.0f);

    for (auto* p : { &pre, &switching, &post })
    {
        setParameter (*p, ParameterIds::hpfHz, 400.0f);
        setParameter (*p, ParameterIds::lpfHz, 3000.0f);
        p->setRateAndBufferSizeDetails (48000.0, 480);
        p->prepareToPlay (48000.0, 480);
    }

    // The 4800-sample warm-up gives all three processors the same history before the switch; the
    // warm-up outputs themselves are not inspected.
    auto a = makeNoise (2, 4800, 10), b = a, c = a;
    juce::MidiBuffer midi;
    processInBlocks (pre, a, 480);
    processInBlocks (switching, b, 480);
    processInBlocks (post, c, 480);

    setParameter (switching, ParameterIds::filterButton, 1.0f);
    // The compared block is 480 samples, 10 ms at 48 kHz, half of the 20 ms crossfade, so its end
    // is expected nearer post while still a blend.
    juce::AudioBuffer<float> blockA (2, 480), blockB (2, 480), blockC (2, 480);

    for (auto* block : { &blockA, &blockB, &blockC })
        block->makeCopyOf (makeNoise (2, 480, 11));

    pre.processBlock (blockA, midi);
    switching.processBlock (blockB, midi);
    post.processBlock (blockC, midi);

    // The first sample still sounds almost all "pre"; by the end the blend has moved towards "post".
    const auto distance = [] (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y, int i)
    {
        return std::abs (x.getSample (0, i) - y.getSample (0, i));
    };

    float earlyToPre = 0, earlyToPost = 0, lateToPre = 0, lateToPost = 0;

    // Sums channel 0 distances over the first 40 samples and over the last 40 (440 to 479) of the
    // block.
    for (int i = 0; i < 40; ++i)
    {
        earlyToPre += distance (blockB, blockA, i);
        earlyToPost += distance (blockB, blockC, i);
        lateToPre += distance (blockB, blockA, 440 + i);
        lateToPost += distance (blockB, blockC, 440 + i);
    }

    EXPECT_LT (earlyToPre, earlyToPost);
    EXPECT_GT (lateToPre, earlyToPre);
    EXPECT_LT (lateToPost, lateToPre) << "by the end of the block the blend sounds more like post than pre";
    EXPECT_FALSE (buffersEqual (blockA, blockB));
    EXPECT_FALSE (buffersEqual (blockC, blockB));
}
