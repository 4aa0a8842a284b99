/*
 * Unit tests for the pedal compressor, peak limiter, alignment delay and meter ballistics. Most
 * tests prepare a processor, drive it with fixed or generated samples, and compare its getters or
 * outputs against one of three things: closed-form values, a reference delay line written here, or
 * a second instance fed the same input through another call path. Exact ASSERT_EQ checks between
 * two paths demand bit-identical arithmetic, not just close results. The helpers below express
 * gains in dB and rebuild one-pole coefficients, so expected values come straight from the
 * parameter tables.
 */
#include "processor/dsp/AlignmentDelay.h"
#include "processor/dsp/MeterBallistics.h"
#include "processor/dsp/PeakLimiter.h"
#include "processor/dsp/PedalCompressor.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace Lumvex::dsp;

namespace
{
    // The -200 dB floor turns a zero gain into a finite number, so EXPECT_NEAR still has something
    // to compare.
    float dB (float gain)   { return juce::Decibels::gainToDecibels (gain, -200.0f); }

    // One-pole smoothing coefficient for a time constant in ms. For example, 3 ms at 48 kHz is 144
    // samples, giving exp(-1/144) ≈ 0.99308.
    float expectedCoefficient (float milliseconds, float sampleRate)
    {
        return std::exp (-1.0f / (milliseconds * 0.001f * sampleRate));
    }
}

//==============================================================================
struct CompressorSettingCase
{
    // One table row. The two inputs are sensitivity (passed to updateCoefficients) and snap
    // (passed to prepare). The remaining four are the expected threshold and make-up in dB and the
    // attack and release times in ms.
    float sensitivity, snap, thresholdDb, makeupDb, attackMs, releaseMs;
};

// Value-parameterised fixture: each row given to INSTANTIATE_TEST_SUITE_P runs
// ThresholdMakeupAndTimes once.
class CompressorSettings : public ::testing::TestWithParam<CompressorSettingCase> {};

TEST_P (CompressorSettings, ThresholdMakeupAndTimes)
{
    const auto c = GetParam();
    PedalCompressor compressor;
    compressor.prepare (48000.0, c.snap);
    compressor.updateCoefficients (c.sensitivity, 48000.0f);

    EXPECT_NEAR (dB (compressor.getThreshold()), c.thresholdDb, 1.0e-4f);
    EXPECT_NEAR (dB (compressor.getMakeup()), c.makeupDb, 1.0e-4f);
    // Both coefficients are checked against the exp formula above at the same 48 kHz rate used in
    // updateCoefficients.
    EXPECT_FLOAT_EQ (compressor.getAttackCoefficient(), expectedCoefficient (c.attackMs, 48000.0f));
    EXPECT_FLOAT_EQ (compressor.getReleaseCoefficient(), expectedCoefficient (c.releaseMs, 48000.0f));
}

// In the snap-75 row, the times 21.5 ms and 340 ms are the midpoints of the snap-50 and snap-100
// rows' times (3 and 40 ms, 180 and 500 ms), while its threshold of -28 dB is not such a midpoint.
INSTANTIATE_TEST_SUITE_P (NamedSettings, CompressorSettings, ::testing::Values (
    CompressorSettingCase { 5.0f, 50.0f, -25.0f, 7.5f, 3.0f, 180.0f },
    CompressorSettingCase { 10.0f, 100.0f, -46.0f, 12.0f, 40.0f, 500.0f },
    CompressorSettingCase { 0.0f, 0.0f, -10.0f, 3.0f, 1.0f, 30.0f },
    CompressorSettingCase { 5.0f, 75.0f, -28.0f, 7.5f, 21.5f, 340.0f }));

// The same -25 dB / +7.5 dB pair as the first row, checked as linear factors: 10^(-25/20) ≈
// 0.05623 and 10^(7.5/20) ≈ 2.3714.
TEST (PedalCompressor, DefaultThresholdAndMakeupAsLinearFactors)
{
    PedalCompressor compressor;
    compressor.prepare (44100.0, 50.0f);
    compressor.updateCoefficients (5.0f, 44100.0f);
    EXPECT_NEAR (compressor.getThreshold(), 0.05623f, 1.0e-5f);
    EXPECT_NEAR (compressor.getMakeup(), 2.3714f, 1.0e-4f);
}

TEST (PedalCompressor, StaticCurveIsThreeToOne)
{
    // input dB above threshold -> gain reduction dB, before make-up
    const float table[][2] = { { -6.0f, 0.0f }, { 0.0f, 0.0f }, { 3.0f, -2.0f }, { 12.0f, -8.0f }, { 24.0f, -16.0f } };

    PedalCompressor compressor;
    compressor.prepare (44100.0, 50.0f);
    compressor.updateCoefficients (5.0f, 44100.0f);

    for (const auto& row : table)
    {
        // Levels are built relative to whatever threshold the settings produced, so the table
        // holds regardless of the sensitivity.
        const auto level = compressor.getThreshold() * juce::Decibels::decibelsToGain (row[0]);
        EXPECT_NEAR (dB (compressor.computeTarget (level)), row[1], 1.0e-3f) << row[0] << " dB over";
    }

    // A constant input settles on the static curve.
    const auto level = compressor.getThreshold() * juce::Decibels::decibelsToGain (12.0f);
    float l = 0.0f;

    // One second at 44.1 kHz is far longer than the attack, so the smoothed gain has reached the
    // static target.
    for (int i = 0; i < 44100; ++i)
    {
        // processMono works in place, so the constant input must be restored before every call.
        l = level;
        compressor.processMono (l);
    }

    EXPECT_NEAR (dB (compressor.gains()[0]), -8.0f, 1.0e-3f);
    // Output divided by input and by make-up gives the same -8 dB, so the smoothed gain and then
    // the make-up are both applied to the sample.
    EXPECT_NEAR (dB (l / level / compressor.getMakeup()), -8.0f, 1.0e-3f);
}

TEST (PedalCompressor, SilenceReleasesTowardsUnityWithTheReleaseCoefficient)
{
    PedalCompressor compressor;
    compressor.prepare (44100.0, 50.0f);
    compressor.updateCoefficients (5.0f, 44100.0f);
    // Forcing the gain state to 0.5 and feeding silence (target gain 1) isolates a single release
    // step.
    compressor.gains()[0] = 0.5f;

    float l = 0.0f;
    compressor.processMono (l);
    const auto c = compressor.getReleaseCoefficient();
    // One step of the one-pole: (1 - c) × target + c × previous.
    EXPECT_FLOAT_EQ (compressor.gains()[0], (1.0f - c) * 1.0f + c * 0.5f);
}

TEST (PedalCompressor, LinkedStereoFollowsTheLouderChannelAndDualMonoDiverges)
{
    PedalCompressor compressor;
    // Snap 0 is used here; the unlink amount is the third argument of processStereo, 0 for fully
    // linked and 1 for dual mono.
    compressor.prepare (44100.0, 0.0f);
    compressor.updateCoefficients (5.0f, 44100.0f);

    for (int i = 0; i < 4410; ++i)
    {
        float l = 0.5f, r = 0.06f;
        compressor.processStereo (l, r, 0.0f);
        // With linking, both channels are scaled by the same factor even though the right input is
        // about 18 dB quieter.
        ASSERT_FLOAT_EQ (l / 0.5f, r / 0.06f) << "linked: one gain for both channels";
    }

    // g is a reference, so it reflects the gain state after each later call. Index 2 holds the
    // linked gain, and indices 0 and 1 hold the per-channel gains.
    const auto& g = compressor.gains();
    EXPECT_FLOAT_EQ (g[2], g[0]) << "the louder left channel decides";
    // The quieter right channel needs less reduction, so its own gain stays higher.
    EXPECT_GT (g[1], g[0]);

    float l = 0.5f, r = 0.06f;
    // With unlink 1, each channel gets its own gain times make-up. Since g is read after the call,
    // the gain is updated before it is applied.
    compressor.processStereo (l, r, 1.0f);
    EXPECT_NEAR (l / 0.5f / compressor.getMakeup(), g[0], 1.0e-6f);
    EXPECT_NEAR (r / 0.06f / compressor.getMakeup(), g[1], 1.0e-6f);
}

TEST (PedalCompressor, TwoChannelPathMatchesThePerChannelPath)
{
    PedalCompressor vector, scalar;

    for (auto* c : { &vector, &scalar })
    {
        c->prepare (48000.0, 30.0f);
        c->updateCoefficients (7.0f, 48000.0f);
    }

    for (int i = 0; i < 20000; ++i)
    {
        // The left channel is a 1.5-amplitude sine that drops to 1% for half of every 3000
        // samples, so both attack and release run. The right channel has another frequency and
        // phase, and unlink sweeps from 0 to 1 every 100 samples.
        const auto l = 1.5f * std::sin ((float) i * 0.013f) * (i % 3000 < 1500 ? 1.0f : 0.01f);
        const auto r = 0.7f * std::sin ((float) i * 0.021f + 1.0f);
        const auto unlink = (float) (i % 100) / 99.0f;

        auto expectedL = l, expectedR = r;
        scalar.processStereo (expectedL, expectedR, unlink);
        // The StereoFloat overload must give exactly what the float-reference overload gives,
        // sample by sample.
        const auto y = vector.processStereo (StereoFloat::of (l, r), unlink);

        ASSERT_EQ (y.left(), expectedL) << i;
        ASSERT_EQ (y.right(), expectedR) << i;
    }

    // After 20000 samples, all three gain states must also agree exactly.
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ (vector.gains()[(size_t) g], scalar.gains()[(size_t) g]);
}

TEST (PedalCompressor, CoefficientsAreCachedUntilAnInputChanges)
{
    PedalCompressor compressor;
    compressor.prepare (44100.0, 50.0f);
    compressor.updateCoefficients (5.0f, 44100.0f);
    const auto attack = compressor.getAttackCoefficient();

    // Changing only the rate must recompute the coefficients.
    compressor.updateCoefficients (5.0f, 96000.0f);
    EXPECT_NE (compressor.getAttackCoefficient(), attack) << "a new rate recomputes";

    // The snap target is ramped, so recomputing right after setting it still reads the ramp's
    // current value: threshold unchanged at -25 dB.
    compressor.setSnapTarget (100.0f);
    compressor.updateCoefficients (5.0f, 96000.0f);
    EXPECT_NEAR (dB (compressor.getThreshold()), -25.0f, 1.0e-4f) << "the snap ramp has not moved yet";
}

//==============================================================================
TEST (PeakLimiter, ConstantsAndReleaseCoefficients)
{
    EXPECT_NEAR (PeakLimiter::limiterThreshold, 0.99884939f, 1.0e-7f);
    EXPECT_NEAR (PeakLimiter::limiterCeiling, 0.99965465f, 1.0e-7f);
    // The safe release at 44.1 kHz matches exp(-1/(0.15 × 44100)), a 150 ms time constant. Aggro
    // matches about 10 ms.
    EXPECT_NEAR (PeakLimiter::limiterReleaseCoefficient (PeakLimiter::safe, 44100.0f), 0.999849f, 1.0e-6f);
    EXPECT_NEAR (PeakLimiter::limiterReleaseCoefficient (PeakLimiter::aggro, 44100.0f), 0.997735f, 1.0e-6f);
    EXPECT_EQ (PeakLimiter::limiterReleaseCoefficient (PeakLimiter::off, 44100.0f),
               PeakLimiter::limiterReleaseCoefficient (PeakLimiter::safe, 44100.0f));
    // A zero rate still gives a finite coefficient, equal to the 0.15 s formula evaluated with a
    // rate of 1.
    EXPECT_FLOAT_EQ (PeakLimiter::limiterReleaseCoefficient (PeakLimiter::safe, 0.0f), std::exp (-1.0f / 0.15f));
}

TEST (PeakLimiter, NeverExceedsTheCeilingWhateverTheGainState)
{
    PeakLimiter limiter;
    limiter.prepare (48000.0, PeakLimiter::aggro);

    for (int i = 0; i < 48000; ++i)
    {
        // Peaks reach 8 on the left and 10.4 on the right, far above the ceiling, and the right is
        // inverted.
        const auto s = 8.0f * std::sin ((float) i * 0.05f);
        float l = s, r = -1.3f * s;
        limiter.processStereo (l, r, limiter.getReleaseCoefficient(), 0.4f, 1.0f);
        // Every output sample must stay within the ceiling, including during attack before the
        // gain has settled.
        ASSERT_LE (std::abs (l), PeakLimiter::limiterCeiling);
        ASSERT_LE (std::abs (r), PeakLimiter::limiterCeiling);
    }

    // Forcing the gain state to 5 (a boost) still leaves the output under the ceiling, so a final
    // clip follows the gain stage.
    limiter.gains() = { 5.0f, 5.0f, 5.0f };
    float l = 0.9f;
    limiter.processMono (l, 0.5f, 1.0f);
    EXPECT_LE (l, PeakLimiter::limiterCeiling) << "the final clip holds even with a runaway gain";
}

TEST (PeakLimiter, IdleBlockResetsGainsAndSkipsTheRamps)
{
    PeakLimiter limiter;
    limiter.prepare (48000.0, PeakLimiter::safe);
    EXPECT_TRUE (limiter.isActive());

    // Switching off starts a fade of the on-amount ramp rather than stopping immediately.
    limiter.setMode (PeakLimiter::off, 48000.0f);
    EXPECT_TRUE (limiter.isActive()) << "fades out before it stops";

    limiter.gains() = { 0.5f, 0.5f, 0.5f };
    // Skipping 5000 steps runs the fade to its end, after which the limiter reports idle.
    limiter.getOnAmount().skip (5000);
    EXPECT_FALSE (limiter.isActive());
    // An idle block restores unity gain, so a later re-enable starts without leftover reduction.
    limiter.finishIdleBlock (64);
    EXPECT_EQ (limiter.gains()[0], 1.0f);
}

//==============================================================================
TEST (AlignmentDelay, MovesAnImpulseByTheFractionalDelay)
{
    AlignmentDelay delay;
    // At 44.1 kHz, 6 ms is 264.6 samples: the current delay is 264.6 and the maximum rounds up to
    // 265.
    delay.prepare (44100.0, 6.0f, false);
    EXPECT_EQ (delay.getMaxDelaySamples(), 265);
    EXPECT_NEAR (delay.getDelaySamples().getCurrentValue(), 264.6f, 1.0e-3f);

    // Cases cover zero, whole and fractional delays, and the maximum.
    for (const auto delaySamples : { 0.0f, 1.0f, 3.25f, 100.5f, 264.6f })
    {
        // reset clears the history so each impulse starts from silence.
        delay.reset();
        const auto tap = delay.makeTap (delaySamples);
        std::vector<float> out;

        for (int i = 0; i < 300; ++i)
            out.push_back (delay.processMono (i == 0 ? 1.0f : 0.0f, tap, 1.0f));

        const auto whole = (int) delaySamples;
        const auto fraction = delaySamples - (float) whole;
        // Linear interpolation splits the impulse over two taps. For example, 3.25 gives 0.75 at
        // index 3 and 0.25 at index 4.
        EXPECT_FLOAT_EQ (out[(size_t) whole], 1.0f - fraction) << delaySamples;
        EXPECT_FLOAT_EQ (out[(size_t) whole + 1], fraction) << delaySamples;

        float centre = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
            centre += (float) i * out[i];

        // The centroid of those two taps equals the delay: 3 × 0.75 + 4 × 0.25 = 3.25.
        EXPECT_NEAR (centre, delaySamples, 1.0e-3f);
    }
}

TEST (AlignmentDelay, DelayIsLimitedAndNonFiniteCountsAsZero)
{
    AlignmentDelay delay;
    delay.prepare (48000.0, 0.0f, false);
    // Oversized delays clamp to the maximum; NaN and negative delays give whole 0.
    EXPECT_EQ (delay.makeTap (1.0e9f).whole, delay.getMaxDelaySamples());
    EXPECT_EQ (delay.makeTap (std::nanf ("")).whole, 0);
    EXPECT_EQ (delay.makeTap (-4.0f).whole, 0);

    // 6 ms at 48 kHz is 288 samples, and 50 ms of polarity glide is 2400 steps.
    delay.setTargets (6.0f, true, 48000.0f);
    EXPECT_FLOAT_EQ (delay.getDelaySamples().getTargetValue(), 288.0f);
    EXPECT_EQ (delay.getPolaritySign().getRemainingSteps(), 2400) << "the polarity glides through zero over 50 ms";
}

TEST (AlignmentDelay, StereoMatchesTwoMonoLinesAndAppliesPolarity)
{
    AlignmentDelay stereo, monoL;
    stereo.prepare (48000.0, 0.0f, false);
    monoL.prepare (48000.0, 0.0f, false);
    const auto tap = stereo.makeTap (7.3f);

    for (int i = 0; i < 200; ++i)
    {
        const auto x = std::sin ((float) i * 0.1f);
        // Right input is -x and processing is linear, so with sign -1 the right output is the
        // exact negation of the left, and the left equals a mono line fed x.
        const auto y = stereo.processStereo (StereoFloat::of (x, -x), tap, -1.0f);
        const auto expected = monoL.processMono (x, tap, -1.0f);
        ASSERT_EQ (y.left(), expected);
        ASSERT_EQ (y.right(), -expected);
    }
}

namespace
{
    // One channel with its own history and write position, read between the samples d and d + 1 back.
    struct ReferenceDelayChannel
    {
        // 4096 slots exceed any tap used in these tests, so the modulo never wraps onto live
        // samples.
        std::vector<float> history = std::vector<float> (4096, 0.0f);
        size_t written = 0;

        float process (float x, AlignmentDelay::Tap tap)
        {
            // Writing before reading means k = 0 returns the current input; interpolation runs
            // from the whole tap towards the next older sample.
            history[written % history.size()] = x;
            const auto back = [this] (size_t k) { return history[(written + history.size() - k) % history.size()]; };
            const auto v1 = back ((size_t) tap.whole), v2 = back ((size_t) tap.whole + 1);
            ++written;
            return v1 + tap.fraction * (v2 - v1);
        }
    };
}

TEST (AlignmentDelay, EachChannelKeepsItsOwnHistoryAcrossMonoBlocks)
{
    // Block lengths that do not divide the buffer, so a mono stretch leaves the shared position
    // somewhere else than where the right channel stopped.
    AlignmentDelay delay;
    // 1.37 ms at 48 kHz is about 65.8 samples, so a nonzero whole part makes the history matter.
    delay.prepare (48000.0, 1.37f, false);
    const auto tap = delay.makeTap (delay.getDelaySamples().getCurrentValue());
    ASSERT_GT (tap.whole, 0);

    ReferenceDelayChannel referenceLeft, referenceRight;
    // The right reference is fed only in stereo blocks, so the delay's right history must pause
    // during mono blocks and resume where it left off.
    const std::pair<int, bool> blocks[] = { { 256, true }, { 500, true }, { 500, false }, { 256, true },
                                            { 256, false }, { 500, false }, { 500, true }, { 256, true },
                                            { 256, false }, { 500, true } };
    int sample = 0;

    for (const auto& [length, stereo] : blocks)
    {
        delay.beginBlock (stereo);
        // Each block opens a line and closes it afterwards; closeLine stores the position the next
        // block resumes from.
        auto line = delay.openLine();

        for (int i = 0; i < length; ++i, ++sample)
        {
            const auto l = std::sin ((float) sample * 0.05f), r = std::cos ((float) sample * 0.031f) + 0.5f;

            if (stereo)
            {
                const auto y = AlignmentDelay::processStereo (line, StereoFloat::of (l, r), tap, 1.0f);
                ASSERT_NEAR (y.left(), referenceLeft.process (l, tap), 1.0e-6f) << "sample " << sample;
                ASSERT_NEAR (y.right(), referenceRight.process (r, tap), 1.0e-6f) << "sample " << sample;
            }
            else
            {
                ASSERT_NEAR (AlignmentDelay::processMono (line, l, tap, 1.0f), referenceLeft.process (l, tap), 1.0e-6f)
                    << "sample " << sample;
            }
        }

        delay.closeLine (line);
    }
}

//==============================================================================
TEST (MeterBallistics, PositionsAtTheListedLevels)
{
    // Positions fall on two straight segments in dB: -80 dB to -24 dB maps to 0 to 0.5, and -24 dB
    // to 0 dB maps to 0.5 to 1. For example, -60 dB gives 20 × 0.5/56 ≈ 0.1786. Levels above 0 dB
    // clamp to 1.
    const float table[][2] = { { -90.0f, 0.0f }, { -80.0f, 0.0f }, { -60.0f, 0.1786f }, { -30.0f, 0.4464f },
                               { -24.0f, 0.5f }, { -18.0f, 0.625f }, { -12.0f, 0.75f }, { -6.0f, 0.875f },
                               { 0.0f, 1.0f }, { 6.0f, 1.0f } };

    for (const auto& row : table)
        EXPECT_NEAR (MeterBallistics::meterPositionFromDb (row[0]), row[1], 1.0e-4f) << row[0] << " dB";

    // NaN reads as 0. Just above -80 dB the computed position of about 0.0001 also reads as 0.
    EXPECT_EQ (MeterBallistics::meterPositionFromDb (std::nanf ("")), 0.0f);
    EXPECT_EQ (MeterBallistics::meterPositionFromDb (-79.99f), 0.0f) << "tiny positions read as zero";
}

TEST (MeterBallistics, FollowerRisesAtOnceAndFallsWithTheCoefficient)
{
    float follower = 0.0f, position = 0.0f;
    // A rise takes effect at once: -24 dB lands directly on position 0.5.
    MeterBallistics::followMeterPeak (follower, position, juce::Decibels::decibelsToGain (-24.0f), 0.9f, 0.0f);
    EXPECT_NEAR (position, 0.5f, 1.0e-4f);

    MeterBallistics::followMeterPeak (follower, position, 0.0f, 0.9f, 0.0f);
    // With silence, the follower falls by the coefficient: 0.9 × the previous level.
    EXPECT_FLOAT_EQ (follower, 0.9f * juce::Decibels::decibelsToGain (-24.0f));

    for (const auto bad : { std::nanf (""), -1.0f, std::numeric_limits<float>::infinity() })
    {
        float f = 0.5f, p = 0.0f;
        MeterBallistics::followMeterPeak (f, p, bad, 0.5f, 0.0f);
        // Invalid levels act as zero, so 0.5 × 0.5 = 0.25.
        EXPECT_FLOAT_EQ (f, 0.25f) << "non-finite or negative levels count as silence";
    }
}

TEST (MeterBallistics, RememberedPositionIsTheComputedOne)
{
    // Repeats, levels around the -80 dB floor and bad followers: the memo must never be stale.
    MeterBallistics::PositionMemo memo;
    // The list contains repeats, values straddling 1e-4 (-80 dB), values above 1, and invalid
    // values, so any cached answer that is reused wrongly shows up.
    const float followers[] = { 0.0f, 0.5f, 0.5f, 1.0e-4f, 0.99e-4f, 1.01e-4f, 1.01e-4f, 2.0f, 1.0e-9f,
                                -0.25f, std::nanf (""), std::numeric_limits<float>::infinity(), 0.5f };

    for (const auto level : followers)
    {
        auto follower = level, position = -1.0f;
        MeterBallistics::followMeterPeak (follower, position, level, 0.9f, 0.0f);
        // For valid levels the follower stays at the level, and followMeterPeak's position is the
        // reference; otherwise positionForLevel is used directly.
        const auto expected = follower == level ? position : MeterBallistics::positionForLevel (level);
        EXPECT_EQ (memo.positionFor (level), expected) << level;
    }
}

TEST (MeterBallistics, BlockAndIdleCoefficients)
{
    // 480 samples at 48 kHz is 10 ms, and exp(-0.1) ≈ 0.9048, a 0.1 s time constant. 512 samples
    // at 44.1 kHz gives about exp(-0.116) ≈ 0.89.
    EXPECT_FLOAT_EQ (MeterBallistics::blockCoefficient (48000.0, 480), 0.9048374f);
    EXPECT_NEAR (MeterBallistics::blockCoefficient (44100.0, 512), 0.89f, 0.005f);
    // A zero, NaN or empty input gives 1, meaning no decay.
    EXPECT_EQ (MeterBallistics::blockCoefficient (0.0, 512), 1.0f);
    EXPECT_EQ (MeterBallistics::blockCoefficient (48000.0, 0), 1.0f);
    EXPECT_EQ (MeterBallistics::blockCoefficient (std::nan (""), 64), 1.0f);

    EXPECT_NEAR (MeterBallistics::idleDecayFactor (0.016), std::exp (-0.016 / 0.15), 1.0e-6);
    // Gaps are capped at 0.15 s, so 5 s decays only by exp(-1).
    EXPECT_NEAR (MeterBallistics::idleDecayFactor (5.0), std::exp (-1.0), 1.0e-6) << "long gaps are limited to 0.15 s";
}
