/*
 * Tests for the tone network, the stereo state-variable filter, the linear smoother and the user
 * filters. Most tests run a stereo processor beside a JUCE filter or a second instance driven
 * another way, and ASSERT_EQ requires bit-identical samples on both channels. Others measure
 * steady-state sine gain, check cutoff rules and clamps, or confirm that block-wise ramp filling
 * reproduces per-sample stepping. makeNoise supplies repeatable seeded input, and measureGainDb
 * gives a power ratio in dB.
 */
#include "processor/dsp/LinearSmoother.h"
#include "processor/dsp/StereoBiquad.h"
#include "processor/dsp/StereoStateVariableFilter.h"
#include "processor/dsp/ToneNetwork.h"
#include "processor/dsp/UserFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Lumvex::dsp;

namespace
{
    std::vector<float> makeNoise (int numSamples, unsigned seed, float amplitude = 0.8f)
    {
        // A fixed seed gives identical noise on every run, so failures reproduce.
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        std::vector<float> samples ((size_t) numSamples);

        for (auto& s : samples)
            s = dist (rng);

        return samples;
    }

    /** Steady-state gain of a sine through a filter, in dB (the second half of the run is measured). */
    template <typename ProcessFn>
    double measureGainDb (double sampleRate, double frequency, ProcessFn&& process)
    {
        // One second of samples. Power is summed only over the second half, which keeps the
        // start-up transient out of the ratio.
        const int total = (int) sampleRate;
        double inPower = 0, outPower = 0;

        for (int i = 0; i < total; ++i)
        {
            const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
            const auto y = process (x);

            if (i >= total / 2)
            {
                inPower += (double) x * x;
                outPower += (double) y * y;
            }
        }

        // Power ratio in dB; half power at the cutoff reads about -3.01.
        return 10.0 * std::log10 (outPower / inPower);
    }
}

//==============================================================================
TEST (ToneNetwork, EveryStageMatchesTheFrameworkFilterOnBothChannels)
{
    // Rates run from 22.05 kHz to 192 kHz, so the coefficients are checked across the range.
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0, 22050.0 })
    {
        const auto left = makeNoise (4096, 1);
        const auto right = makeNoise (4096, 2);

        for (int stage = 0; stage < ToneNetwork::numStages; ++stage)
        {
            auto coefficients = ToneNetwork::makeStageCoefficients (stage, rate);
            // Separate reference filters per channel, each reset, because StereoBiquad keeps
            // independent state for left and right.
            juce::dsp::IIR::Filter<float> referenceL (coefficients), referenceR (coefficients);
            referenceL.reset();
            referenceR.reset();

            StereoBiquad biquad;
            biquad.setCoefficients (*coefficients);

            for (size_t i = 0; i < left.size(); ++i)
            {
                const auto y = biquad.process (StereoFloat::of (left[i], right[i]));
                // Exact equality: the stereo biquad must use the same arithmetic as the framework
                // filter.
                ASSERT_EQ (y.left(), referenceL.processSample (left[i])) << "stage " << stage << " at " << rate;
                ASSERT_EQ (y.right(), referenceR.processSample (right[i])) << "stage " << stage << " at " << rate;
            }
        }
    }
}

TEST (ToneNetwork, OnlyTheBandLimitingStagesDoWork)
{
    // Unity-gain peaks and shelves are exact identities and are skipped; the result must not change.
    ToneNetwork network;
    network.prepare (48000.0);

    for (int stage = 0; stage < ToneNetwork::numStages; ++stage)
    {
        // Only stages 0, 2 and 8 alter the signal. The rest have unity gain and report isIdentity.
        const auto bandLimiting = stage == 0 || stage == 2 || stage == 8;
        EXPECT_EQ (network.getStage (stage).isIdentity(), ! bandLimiting) << "stage " << stage;
    }

    std::vector<juce::dsp::IIR::Filter<float>> reference;

    for (int stage = 0; stage < ToneNetwork::numStages; ++stage)
        reference.emplace_back (ToneNetwork::makeStageCoefficients (stage, 48000.0));

    for (auto& f : reference)
        f.reset();

    const auto input = makeNoise (8192, 3, 1.5f);

    for (auto x : input)
    {
        auto expected = x;

        for (int stage = 0; stage < 2; ++stage)
            expected = reference[(size_t) stage].processSample (expected);

        // processBeforeCompressor covers stages 0 and 1, and processAfterCompressor covers stage 2
        // to the last.
        auto mid = network.processBeforeCompressor (StereoFloat::of (x, x));
        ASSERT_EQ (mid.left(), expected);

        for (int stage = 2; stage < ToneNetwork::numStages; ++stage)
            expected = reference[(size_t) stage].processSample (expected);

        ASSERT_EQ (network.processAfterCompressor (mid).left(), expected);
    }
}

TEST (ToneNetwork, LastStageCutoffFollowsTheRate)
{
    EXPECT_FLOAT_EQ (ToneNetwork::lowPassCutoff (44100.0), 20000.0f);
    // 15680 is 0.49 × 32000. At 44.1 kHz that product exceeds 20000, so 20 kHz applies instead.
    EXPECT_FLOAT_EQ (ToneNetwork::lowPassCutoff (32000.0), 15680.0f);
}

//==============================================================================
TEST (StereoStateVariableFilter, MatchesTheFrameworkFilterWhileTheCutoffMoves)
{
    for (const auto type : { juce::dsp::StateVariableTPTFilterType::highpass, juce::dsp::StateVariableTPTFilterType::lowpass })
    {
        juce::dsp::StateVariableTPTFilter<float> reference;
        reference.prepare ({ 48000.0, 512, 2 });
        reference.setType (type);
        // Resonance 1/√2 gives the maximally flat response that the -3 dB test below relies on.
        reference.setResonance (static_cast<float> (1.0 / std::sqrt (2.0)));

        StereoStateVariableFilter filter;
        filter.prepare (48000.0);
        filter.setResonance (static_cast<float> (1.0 / std::sqrt (2.0)));

        const auto left = makeNoise (6000, 4);
        const auto right = makeNoise (6000, 5);

        for (size_t i = 0; i < left.size(); ++i)
        {
            if (i % 32 == 0)
            {
                // The cutoff steps every 32 samples from 20 Hz up to about 18.6 kHz by the end, so
                // coefficient updates during processing are compared as well.
                const auto cutoff = 20.0f + (float) i * 3.1f;
                reference.setCutoffFrequency (cutoff);
                filter.setCutoffFrequency (cutoff);
            }

            const auto in = StereoFloat::of (left[i], right[i]);
            const auto y = type == juce::dsp::StateVariableTPTFilterType::highpass ? filter.processHighPass (in)
                                                                                  : filter.processLowPass (in);
            // The reference processes channel 0 and then channel 1 separately; each must equal the
            // stereo result exactly.
            ASSERT_EQ (y.left(), reference.processSample (0, left[i]));
            ASSERT_EQ (y.right(), reference.processSample (1, right[i]));
        }
    }
}

TEST (StereoStateVariableFilter, IsThreeDecibelsDownAtTheCutoff)
{
    for (const auto cutoff : { 100.0f, 1000.0f, 8000.0f })
    {
        StereoStateVariableFilter highPass, lowPass;

        for (auto* f : { &highPass, &lowPass })
        {
            f->prepare (48000.0);
            f->setResonance (static_cast<float> (1.0 / std::sqrt (2.0)));
            f->setCutoffFrequency (cutoff);
        }

        // With resonance 1/√2, both high-pass and low-pass sit at half power at the cutoff.
        EXPECT_NEAR (measureGainDb (48000.0, cutoff, [&] (float x) { return highPass.processHighPass (StereoFloat::both (x)).left(); }), -3.01, 0.05);
        EXPECT_NEAR (measureGainDb (48000.0, cutoff, [&] (float x) { return lowPass.processLowPass (StereoFloat::both (x)).left(); }), -3.01, 0.05);
        // Three octaves below the cutoff, the second-order high-pass must be down more than 30 dB.
        EXPECT_LT (measureGainDb (48000.0, cutoff / 8.0, [&] (float x) { return highPass.processHighPass (StereoFloat::both (x)).left(); }), -30.0);
    }
}

//==============================================================================
TEST (LinearSmoother, RampLengthUsesTheSinglePrecisionSeconds)
{
    LinearSmoother smoother;
    // 0.02f is just under 0.02, so 44100 × 0.02f lands just under 882 and yields 881, while the
    // double 0.02 yields 882. 0.023f gives 1014.3, which yields 1014.
    smoother.reset (44100.0, 0.02f);
    EXPECT_EQ (smoother.getRampLengthInSteps(), 881);
    smoother.reset (44100.0, 0.02);
    EXPECT_EQ (smoother.getRampLengthInSteps(), 882);
    smoother.reset (44100.0, 0.023f);
    EXPECT_EQ (smoother.getRampLengthInSteps(), 1014);
}

TEST (LinearSmoother, RampsLinearlyAndIgnoresNearlyEqualTargets)
{
    LinearSmoother smoother;
    // 4 ms at 1 kHz is 4 steps, so each step moves 0.25 and the last lands exactly on the target.
    smoother.jumpTo (1000.0, 0.004, 0.0f);
    smoother.setTargetValue (1.0f);

    EXPECT_FLOAT_EQ (smoother.getNextValue(), 0.25f);
    EXPECT_FLOAT_EQ (smoother.getNextValue(), 0.5f);
    EXPECT_FLOAT_EQ (smoother.getNextValue(), 0.75f);
    EXPECT_EQ (smoother.getNextValue(), 1.0f);
    EXPECT_FALSE (smoother.isSmoothing());

    // A target one float step away starts no ramp.
    smoother.setTargetValue (std::nextafter (1.0f, 2.0f));
    EXPECT_FALSE (smoother.isSmoothing()) << "a target within float rounding starts no ramp";

    smoother.setTargetValue (0.0f);
    // skip returns the value after the skipped steps: 1 → 0.75 → 0.5. Skipping past the end clamps
    // to the target.
    EXPECT_FLOAT_EQ (smoother.skip (2), 0.5f);
    EXPECT_EQ (smoother.skip (10), 0.0f);
    EXPECT_FALSE (smoother.isSmoothing());
}

//==============================================================================
TEST (UserFilters, CutoffRules)
{
    // The high-pass turns on from 9.5 Hz and its cutoff clamps to 10–20000 Hz; NaN counts as off.
    EXPECT_FALSE (UserFilters::isHighpassActive (9.4f));
    EXPECT_TRUE (UserFilters::isHighpassActive (9.5f));
    EXPECT_FLOAT_EQ (UserFilters::clampCutoffHighpass (9.5f), 10.0f);
    EXPECT_FLOAT_EQ (UserFilters::clampCutoffHighpass (0.0f), 10.0f);
    EXPECT_FLOAT_EQ (UserFilters::clampCutoffHighpass (25000.0f), 20000.0f);
    EXPECT_FALSE (UserFilters::isHighpassActive (std::nanf ("")));

    EXPECT_FALSE (UserFilters::isLowpassActive (20001.0f));
    EXPECT_TRUE (UserFilters::isLowpassActive (20000.0f));
    EXPECT_FALSE (UserFilters::isLowpassActive (std::nanf ("")));
    // The low-pass clamp is the smaller of 20000 and 0.49 × rate, here 10804.5, with a 10 Hz
    // floor.
    EXPECT_FLOAT_EQ (UserFilters::clampCutoffLowpass (15000.0f, 22050.0f), 0.49f * 22050.0f);
    EXPECT_FLOAT_EQ (UserFilters::clampCutoffLowpass (20001.0f, 192000.0f), 20000.0f);
    EXPECT_FLOAT_EQ (UserFilters::clampCutoffLowpass (3.0f, 48000.0f), 10.0f);
}

TEST (UserFilters, RampingCutoffIsReappliedEvery32SamplesAndAtTheEnd)
{
    UserFilters filters;
    // A low-pass cutoff of 20001 is above the active range, so only the high-pass ramps here.
    filters.prepare (48000.0, 100.0f, 20001.0f, 0);
    filters.setTargets (1000.0f, 20001.0f, 0, 48000.0f);

    const auto rampLength = filters.getHighPassCutoff().getRemainingSteps();
    // 20 ms at 48 kHz is 960 steps.
    ASSERT_EQ (rampLength, 960);

    std::vector<int> retuneSamples;
    auto applied = filters.getAppliedHighPassCutoff();

    for (int i = 0; i < rampLength + 10; ++i)
    {
        filters.advance();

        // Every change in the applied cutoff marks a retune sample.
        if (filters.getAppliedHighPassCutoff() != applied)
        {
            applied = filters.getAppliedHighPassCutoff();
            retuneSamples.push_back (i);
        }
    }

    ASSERT_GE (retuneSamples.size(), 3u);
    EXPECT_EQ (retuneSamples[0], 0) << "a new target retunes at once";
    EXPECT_EQ (retuneSamples[1], 32);
    // The last retune falls on the ramp's final step and lands exactly on 1000 Hz.
    EXPECT_EQ (retuneSamples.back(), rampLength - 1) << "the end of the ramp is applied exactly";
    EXPECT_EQ (applied, 1000.0f);
}

TEST (LinearSmoother, FillGivesTheValuesOfRepeatedGetNextValue)
{
    for (const auto chunk : { 1, 3, 64, 1000 })
    {
        LinearSmoother a, b;
        // 0.02 s at 48 kHz is 960 steps, so each 2000-sample round finishes its ramp and then
        // holds.
        a.jumpTo (48000.0, 0.02f, 0.25f);
        b.jumpTo (48000.0, 0.02f, 0.25f);
        std::vector<float> filled (2000);

        for (int round = 0; round < 3; ++round)
        {
            a.setTargetValue (round % 2 == 0 ? 1.7f : -0.3f);
            b.setTargetValue (round % 2 == 0 ? 1.7f : -0.3f);

            // Chunk sizes 1, 3, 64 and 1000 split the round differently, including chunks that
            // cross the end of the ramp.
            for (int offset = 0; offset < 2000; offset += chunk)
            {
                const auto n = std::min (chunk, 2000 - offset);
                a.fill (filled.data() + offset, n);
            }

            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ (filled[(size_t) i], b.getNextValue()) << "chunk " << chunk << ", sample " << i;

            EXPECT_EQ (a.getCurrentValue(), b.getCurrentValue());
            EXPECT_EQ (a.isSmoothing(), b.isSmoothing());

            // advance() lands on the same value as the same number of single steps.
            LinearSmoother c = a, d = a;
            c.setTargetValue (round % 2 == 0 ? 0.1f : 0.9f);
            d.setTargetValue (round % 2 == 0 ? 0.1f : 0.9f);

            for (const auto steps : { 5, 300, 2000 })
            {
                c.advance (steps);

                for (int i = 0; i < steps; ++i)
                    d.getNextValue();

                ASSERT_EQ (c.getCurrentValue(), d.getCurrentValue());
                ASSERT_EQ (c.getRemainingSteps(), d.getRemainingSteps());
            }
        }
    }
}

TEST (LinearSmoother, KeptFillMatchesFillAcrossSteadyAndRampingBlocks)
{
    // A buffer that keeps its contents between blocks: whatever fillKeeping skips must already
    // hold what fill would have written, for every block size and target pattern.
    LinearSmoother kept, reference;
    // 1 ms at 48 kHz is 48 steps, so the 16-, 7- and 32-sample blocks end partway through ramps.
    kept.jumpTo (48000.0, 0.001f, 0.5f);
    reference.jumpTo (48000.0, 0.001f, 0.5f);
    LinearSmoother::SteadyFill steady;
    std::vector<float> buffer (64, 0.0f), expected (64);

    const int sizes[] = { 32, 32, 16, 64, 7, 64, 64, 32 };
    // -0.0f and 0.0f compare equal, so the target change may start no ramp, yet the written sign
    // bit can differ.
    const float targets[] = { 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, -0.0f, 0.0f, 0.0f };

    for (int round = 0; round < 3; ++round)
    {
        for (size_t block = 0; block < std::size (sizes); ++block)
        {
            kept.setTargetValue (targets[block]);
            reference.setTargetValue (targets[block]);
            kept.fillKeeping (buffer.data(), sizes[block], steady);
            reference.fill (expected.data(), sizes[block]);

            for (int i = 0; i < sizes[block]; ++i)
                ASSERT_EQ (std::signbit (buffer[(size_t) i]), std::signbit (expected[(size_t) i])) << "block " << block << ", sample " << i;

            ASSERT_TRUE (std::equal (expected.begin(), expected.begin() + sizes[block], buffer.begin())) << "block " << block;
            ASSERT_EQ (kept.getCurrentValue(), reference.getCurrentValue());
        }
    }
}

TEST (UserFilters, BlockRampsRetuneOnTheSameSamplesAsPerSampleAdvance)
{
    UserFilters perSample, perBlock;

    for (auto* f : { &perSample, &perBlock })
    {
        f->prepare (48000.0, 100.0f, 5000.0f, 0);
        // Both high-pass and low-pass ramp from the start, with 1 as the third setting.
        f->setTargets (1000.0f, 3000.0f, 1, 48000.0f);
    }

    constexpr int blockSize = 200;
    std::vector<float> post (blockSize), highOn (blockSize), lowOn (blockSize), highCut (blockSize), lowCut (blockSize);
    // fillRamps writes per-sample amounts plus a list of retune events, each tagged with the
    // sample index it belongs to.
    std::vector<UserFilters::Retune> retunes (blockSize);

    for (int block = 0; block < 8; ++block)
    {
        // New targets halfway through the run; the 20001 Hz low-pass target switches it off, so
        // its on-amount ramps down.
        if (block == 3)
            for (auto* f : { &perSample, &perBlock })
                f->setTargets (300.0f, 20001.0f, 0, 48000.0f);

        const auto numRetunes = perBlock.fillRamps (post.data(), highOn.data(), lowOn.data(), highCut.data(),
                                                    lowCut.data(), retunes.data(), blockSize);
        int next = 0;

        for (int i = 0; i < blockSize; ++i)
        {
            const auto amounts = perSample.advance();

            while (next < numRetunes && retunes[(size_t) next].sample == i)
            {
                const auto& r = retunes[(size_t) next++];
                // Applying each listed retune at its sample must keep the applied cutoffs equal to
                // those from per-sample advance.
                perBlock.updateFilterCutoffs (r.highPassCutoff, r.lowPassCutoff, r.force);
            }

            ASSERT_EQ (perBlock.getAppliedHighPassCutoff(), perSample.getAppliedHighPassCutoff()) << block << "/" << i;
            ASSERT_EQ (perBlock.getAppliedLowPassCutoff(), perSample.getAppliedLowPassCutoff()) << block << "/" << i;
            ASSERT_EQ (post[(size_t) i], amounts.post);
            ASSERT_EQ (highOn[(size_t) i], amounts.highPassOn);
            ASSERT_EQ (lowOn[(size_t) i], amounts.lowPassOn);
        }
    }
}

TEST (UserFilters, CutoffsStayBelowHalfTheFiltersRate)
{
    // A 20 kHz high-pass at 32 kHz, or any cutoff at 8 kHz where blocks compute with 44.1 kHz,
    // would put the cutoff past Nyquist and make the filters blow up.
    for (const auto rate : { 8000.0, 16000.0, 32000.0 })
    {
        UserFilters filters;
        filters.prepare (rate, 20000.0f, 20000.0f, 0);
        // Even a 20 kHz request must come out at or below 0.49 × rate, e.g. 3920 Hz at 8 kHz.
        EXPECT_LE (filters.getAppliedHighPassCutoff(), 0.49f * (float) rate);
        EXPECT_LE (filters.getAppliedLowPassCutoff(), 0.49f * (float) rate);

        // At 8 kHz the targets are set with a 44.1 kHz block rate, and the clamp must still use
        // the filters' own 8 kHz.
        const auto blockRate = rate > 8000.0 ? (float) rate : 44100.0f;
        filters.setTargets (15000.0f, 19000.0f, 0, blockRate);
        EXPECT_LE (filters.getHighPassCutoff().getTargetValue(), 0.49f * (float) rate);
        EXPECT_LE (filters.getLowPassCutoff().getTargetValue(), 0.49f * (float) rate);

        float peak = 0.0f;

        for (int i = 0; i < 20000; ++i)
        {
            const auto amounts = filters.advance();
            const auto x = StereoFloat::both (std::sin ((float) i * 0.3f));
            const auto y = filters.processPre (x, amounts);
            peak = std::max (peak, std::abs (y.left()));
        }

        EXPECT_TRUE (std::isfinite (peak)) << rate;
        // A finite peak below 2 shows the filters stayed stable over 20000 samples.
        EXPECT_LT (peak, 2.0f) << rate;
    }

    UserFilters normal;
    normal.prepare (44100.0, 20000.0f, 20000.0f, 0);
    // At 44.1 kHz, 0.49 × rate exceeds 20000, so the requested cutoff is kept.
    EXPECT_EQ (normal.getAppliedHighPassCutoff(), 20000.0f) << "at 44.1 kHz and above nothing changes";
}
