/*
 * Checks PedalSignalChain by running seeded noise through pairs of chains and comparing their
 * outputs sample for sample. One chain gets the condition under test, such as missing parameters,
 * non-finite samples, mono blocks, odd block sizes or automation. The other chain is a reference
 * that must give identical output. Helpers build the noise, a set of non-default settings and a
 * loop that feeds a signal in fixed-size blocks at 48 kHz. Chains are prepared before processing,
 * except in the one check of an unprepared chain, and some tests read or write the compressor's
 * gains and the delay's state through the chain's accessors.
 */
#include "processor/dsp/PedalSignalChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Lumvex::dsp;

namespace
{
    // Two equally long channel buffers that the chain processes in place, so after processing the
    // same object holds the output.
    struct StereoSignal
    {
        std::vector<float> left, right;
    };

    StereoSignal makeNoise (int numSamples, unsigned seed, float amplitude = 0.5f)
    {
        // A fixed seed makes the noise repeatable, so regenerated signals and copies match
        // exactly; left and right draw alternately from one generator, so the channels differ.
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        StereoSignal s { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };

        for (size_t i = 0; i < s.left.size(); ++i)
        {
            s.left[i] = dist (rng);
            s.right[i] = dist (rng);
        }

        return s;
    }

    // Settings away from the defaults so gain, compressor, limiter, both filters, the phase delay
    // and the mix all take part; 1.37 ms is 65.76 samples at 48 kHz, not a whole number of
    // samples.
    ChainParameters busySettings()
    {
        ChainParameters p;
        p.inputGain = 6.0f;
        p.pedalSensitivity = 8.0f;
        p.pedalSnap = 70.0f;
        p.pedalOutput = 3.0f;
        p.limiterButton = 1.0f;
        p.hpfHz = 80.0f;
        p.lpfHz = 9000.0f;
        p.msDelayForPhase = 1.37f;
        p.globalMix = 80.0f;
        return p;
    }

    void processInBlocks (PedalSignalChain& chain, StereoSignal& s, int blockSize, const ChainParameters& p, bool stereo = true)
    {
        for (size_t offset = 0; offset < s.left.size(); offset += (size_t) blockSize)
        {
            // The last block takes whatever is left: 1000 samples in blocks of 64 are 15 full
            // blocks and one of 40.
            const auto n = (int) std::min ((size_t) blockSize, s.left.size() - offset);
            // A null right pointer sends a mono block, which one test uses to check that the right
            // channel's state is left alone.
            chain.process (s.left.data() + offset, stereo ? s.right.data() + offset : nullptr, n, 48000.0, p);
        }
    }
}

//==============================================================================
TEST (PedalSignalChain, ParameterReaders)
{
    // Choice values are rounded and clamped to 0..maxIndex: 1.5 gives 2, -0.4 gives 0, 7 is
    // clamped to 2, and the missing marker gives 0.
    EXPECT_EQ (PedalSignalChain::readChoiceIndex (1.5f, 2), 2);
    EXPECT_EQ (PedalSignalChain::readChoiceIndex (-0.4f, 2), 0);
    EXPECT_EQ (PedalSignalChain::readChoiceIndex (7.0f, 2), 2);
    EXPECT_EQ (PedalSignalChain::readChoiceIndex (ChainParameters::missing, 2), 0);
    // readClampedValue returns the default for the missing marker and for infinity, but clamps
    // finite out-of-range values: 40 in -30..30 gives 30, not the default 0.
    EXPECT_EQ (PedalSignalChain::readClampedValue (ChainParameters::missing, 5.0f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ (PedalSignalChain::readClampedValue (std::numeric_limits<float>::infinity(), 50.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_EQ (PedalSignalChain::readClampedValue (40.0f, 0.0f, -30.0f, 30.0f), 30.0f);

    // The prepare-time rule keeps 8000 Hz and up and turns lower or NaN rates into 44100; the
    // per-block rule needs more than 8000, so 8000 falls back while 8001 is kept.
    EXPECT_EQ (PedalSignalChain::sanitisePreparedRate (8000.0), 8000.0);
    EXPECT_EQ (PedalSignalChain::sanitisePreparedRate (7999.0), 44100.0);
    EXPECT_EQ (PedalSignalChain::sanitisePreparedRate (std::nan ("")), 44100.0);
    EXPECT_EQ (PedalSignalChain::sanitiseBlockRate (8000.0), 44100.0);
    EXPECT_EQ (PedalSignalChain::sanitiseBlockRate (8001.0), 8001.0);
}

TEST (PedalSignalChain, MissingParametersFallBackToTheirDefaults)
{
    // Every field set to the missing marker must behave exactly like a default-constructed
    // ChainParameters, both when preparing and when processing.
    ChainParameters missing;
    for (auto* v : { &missing.bypassOn, &missing.inputGain, &missing.outputGain, &missing.pedalSensitivity,
                     &missing.pedalSnap, &missing.pedalOutput, &missing.limiterButton, &missing.channelMode,
                     &missing.filterButton, &missing.hpfHz, &missing.lpfHz, &missing.wetPolarity,
                     &missing.msDelayForPhase, &missing.globalMix })
        *v = ChainParameters::missing;

    PedalSignalChain a, b;
    a.prepare (48000.0, 256, missing);
    b.prepare (48000.0, 256, ChainParameters {});

    auto sa = makeNoise (4096, 7), sb = sa;
    processInBlocks (a, sa, 256, missing);
    processInBlocks (b, sb, 256, ChainParameters {});
    EXPECT_EQ (sa.left, sb.left);
    EXPECT_EQ (sa.right, sb.right);
}

TEST (PedalSignalChain, NonFiniteInputCostsOnlyThatSample)
{
    // A NaN or infinite sample must give the same output as a zero there, so the bad value cannot
    // spread through filter, delay or compressor state into later samples.
    for (const auto bad : { std::nanf (""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        PedalSignalChain a, b;
        a.prepare (48000.0, 512, busySettings());
        b.prepare (48000.0, 512, busySettings());

        auto withBad = makeNoise (4096, 11), withZero = withBad;
        // Different positions in each channel, so each channel's handling is tested on its own.
        withBad.left[1000] = bad;
        withBad.right[2000] = bad;
        withZero.left[1000] = 0.0f;
        withZero.right[2000] = 0.0f;

        processInBlocks (a, withBad, 512, busySettings());
        processInBlocks (b, withZero, 512, busySettings());

        EXPECT_EQ (withBad.left, withZero.left);
        EXPECT_EQ (withBad.right, withZero.right);
    }
}

TEST (PedalSignalChain, MonoBlocksLeaveTheRightChannelStateAlone)
{
    // Dual mono with no ramps: the right channel's output depends on its own history only, so a
    // mono stretch in between must not disturb it. Its length and the blocks' do not divide the
    // delay buffer, and the delay is not zero, so the delay's history is really put to the test.
    auto p = busySettings();
    p.channelMode = 1.0f;
    p.limiterButton = 0.0f;

    PedalSignalChain withMono, without;
    withMono.prepare (48000.0, 512, p);
    without.prepare (48000.0, 512, p);

    auto first = makeNoise (2048, 21), firstCopy = first;
    auto monoPart = makeNoise (500, 22);
    auto last = makeNoise (2048, 23), lastCopy = last;
    ASSERT_GT (p.msDelayForPhase, 0.0f);

    processInBlocks (withMono, first, 256, p);
    processInBlocks (without, firstCopy, 256, p);
    // Only withMono gets this stretch, and with a null right pointer only monoPart's left buffer
    // is processed.
    processInBlocks (withMono, monoPart, 256, p, false);
    processInBlocks (withMono, last, 500, p);
    processInBlocks (without, lastCopy, 500, p);

    EXPECT_EQ (last.right, lastCopy.right);
    // The left channel did hear the extra 500 samples, so its output must differ; this proves the
    // mono blocks were really processed.
    EXPECT_NE (last.left, lastCopy.left);
}

TEST (PedalSignalChain, BlockSizeDoesNotChangeTheResultWithoutAutomation)
{
    PedalSignalChain a, b;
    a.prepare (48000.0, 2048, busySettings());
    b.prepare (48000.0, 2048, busySettings());

    auto sa = makeNoise (8192, 31), sb = sa;
    processInBlocks (a, sa, 2048, busySettings());
    // 17 does not divide 8192, giving 481 full blocks and one of 15, yet without parameter changes
    // the output must match the 2048-sample run exactly.
    processInBlocks (b, sb, 17, busySettings());
    EXPECT_EQ (sa.left, sb.left);
    EXPECT_EQ (sa.right, sb.right);
}

TEST (PedalSignalChain, StereoLinkChangeHandsTheGainsOver)
{
    auto p = busySettings();
    PedalSignalChain chain;
    chain.prepare (48000.0, 512, p);

    // Index 2 is the linked gain checked after switching back; making it NaN checks that a bad
    // linked gain is repaired when switching to dual mono.
    auto& gains = chain.getCompressor().gains();
    gains[0] = 0.3f;
    gains[1] = 0.6f;
    gains[2] = std::nanf ("");

    p.channelMode = 1.0f;
    float silence[1] = { 0.0f }, silenceR[1] = { 0.0f };
    // One sample of silence is enough to make the chain apply the mode change.
    chain.process (silence, silenceR, 1, 48000.0, p);
    EXPECT_EQ (chain.getLastDualMono(), 1);
    EXPECT_NEAR (gains[0], gains[1], 1.0e-6f) << "both channels start from the (repaired) linked gain";

    gains[0] = 0.3f;
    gains[1] = 0.6f;
    p.channelMode = 0.0f;
    chain.process (silence, silenceR, 1, 48000.0, p);
    const auto c = chain.getCompressor().getReleaseCoefficient();
    // Back in linked mode the linked gain starts from min(0.3, 0.6) = 0.3, then takes one release
    // step towards 1 on the silent sample, giving (1 - c) + c * 0.3 for release coefficient c.
    EXPECT_FLOAT_EQ (gains[2], (1.0f - c) + c * 0.3f) << "the linked gain starts from the smaller channel gain";
}

TEST (PedalSignalChain, AutomatedRampsGiveTheSameResultForAnyBlockSize)
{
    // Settings change every 480 samples; whether the host hands them over in blocks of 1, 7 or
    // 480 samples, every ramp, filter retune and crossfade must land on the same samples.
    const auto settingsAt = [] (int step)
    {
        auto p = busySettings();
        p.inputGain = (float) (step % 5) * 3.0f - 6.0f;
        p.outputGain = (float) (step % 3) * 4.0f - 4.0f;
        p.pedalOutput = (float) (step % 4) - 2.0f;
        p.limiterButton = (float) (step % 3);
        p.channelMode = (float) ((step / 2) % 2);
        p.filterButton = (float) (step % 2);
        // Steps 3, 7, 11 and 15 set hpfHz to 0 and steps 4, 9 and 14 set lpfHz to 20001, so the
        // values also reach the edges of their ranges.
        p.hpfHz = step % 4 == 3 ? 0.0f : 40.0f + (float) step * 37.0f;
        p.lpfHz = step % 5 == 4 ? 20001.0f : 18000.0f - (float) step * 900.0f;
        p.wetPolarity = (float) ((step / 3) % 2);
        p.msDelayForPhase = (float) (step % 7) * 0.83f;
        p.globalMix = 40.0f + (float) (step % 4) * 20.0f;
        // Only step 9, samples 4320 to 4799, is bypassed, so switching into and out of bypass is
        // part of the comparison.
        p.bypassOn = step == 9 ? 1.0f : 0.0f;
        return p;
    };

    std::vector<std::vector<float>> outputs;

    // 7 does not divide 480, so with blocks of 7 some blocks straddle a settings change and must
    // be split.
    for (const auto blockSize : { 480, 7, 1 })
    {
        PedalSignalChain chain;
        chain.prepare (48000.0, 480, settingsAt (0));
        auto s = makeNoise (480 * 16, 51, 0.7f);

        for (int offset = 0; offset < (int) s.left.size(); offset += blockSize)
        {
            const auto n = std::min (blockSize, (int) s.left.size() - offset);
            const auto step = offset / 480;
            // For example, offset 476 with blocks of 7 is in step 0 and end = min(7, 480 - 476) =
            // 4, so 4 samples use step 0 and the other 3 use step 1.
            const auto end = std::min (n, (step + 1) * 480 - offset);   // never straddle a settings change
            chain.process (s.left.data() + offset, s.right.data() + offset, end, 48000.0, settingsAt (step));

            if (end < n)
                chain.process (s.left.data() + offset + end, s.right.data() + offset + end, n - end, 48000.0, settingsAt (step + 1));
        }

        // Both channels are joined into one vector so a single comparison covers them.
        auto both = s.left;
        both.insert (both.end(), s.right.begin(), s.right.end());
        outputs.push_back (both);
    }

    EXPECT_EQ (outputs[0], outputs[1]);
    EXPECT_EQ (outputs[0], outputs[2]);
}

TEST (PedalSignalChain, CompressorSettlesOnTheFinalSnapAfterARampAcrossManyBlocks)
{
    // A snap change ramps over 20 ms of 32-sample blocks with unchanged parameters: the blocks
    // after the ramp must still see the coefficients of the final snap value.
    auto start = busySettings();
    auto moved = start;
    moved.pedalSnap = 95.0f;

    PedalSignalChain ramped, direct;
    ramped.prepare (48000.0, 32, start);
    // direct is prepared at the final snap, so it has no ramp to run.
    direct.prepare (48000.0, 32, moved);
    auto s = makeNoise (32 * 100, 3);

    // 100 blocks of 32 are 3200 samples, well past the 20 ms ramp, which is 960 samples or 30
    // blocks at 48 kHz.
    for (int block = 0; block < 100; ++block)
        ramped.process (s.left.data() + block * 32, s.right.data() + block * 32, 32, 48000.0, moved);

    direct.process (s.left.data(), s.right.data(), 32, 48000.0, moved);

    // Exact equality requires the ramped chain to land on the final value itself, not merely close
    // to it.
    EXPECT_EQ (ramped.getCompressor().getAttackCoefficient(), direct.getCompressor().getAttackCoefficient());
    EXPECT_EQ (ramped.getCompressor().getReleaseCoefficient(), direct.getCompressor().getReleaseCoefficient());
    EXPECT_EQ (ramped.getCompressor().getThreshold(), direct.getCompressor().getThreshold());
}

TEST (PedalSignalChain, LongBlocksArePiecedAndUnpreparedChainsLeaveAudioAlone)
{
    PedalSignalChain whole, pieces, unprepared;
    whole.prepare (48000.0, 64, busySettings());
    pieces.prepare (48000.0, 64, busySettings());

    auto a = makeNoise (1000, 61), b = a;
    // One 1000-sample call on a chain prepared for 64 must match feeding 64-sample blocks, so the
    // chain has to split long blocks into pieces of the prepared size.
    whole.process (a.left.data(), a.right.data(), 1000, 48000.0, busySettings());
    processInBlocks (pieces, b, 64, busySettings());
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);

    auto c = makeNoise (100, 62), untouched = c;
    // An unprepared chain must leave the samples exactly as they were.
    unprepared.process (c.left.data(), c.right.data(), 100, 48000.0, busySettings());
    EXPECT_EQ (c.left, untouched.left);
}

TEST (PedalSignalChain, EightKilohertzIsPreparedButBlocksComputeWith44100)
{
    // prepareToPlay accepts 8 kHz; the per-block rate rule only keeps rates above 8 kHz.
    auto p = ChainParameters {};
    PedalSignalChain chain;
    chain.prepare (PedalSignalChain::sanitisePreparedRate (8000.0), 64, p);
    EXPECT_EQ (chain.getDelay().getMaxDelaySamples(), 48);

    p.msDelayForPhase = 1.0f;
    auto s = makeNoise (64, 71);
    chain.process (s.left.data(), s.right.data(), 64, 8000.0, p);
    // The block rate of 8000 Hz falls back to 44100, so the 1 ms delay target is 44.1 samples
    // rather than 8.
    EXPECT_FLOAT_EQ (chain.getDelay().getDelaySamples().getTargetValue(), 44.1f);
}
