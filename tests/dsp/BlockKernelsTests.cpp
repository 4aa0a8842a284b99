/*
 * Checks that each available block-kernel table (the baseline, plus the avx2 table when its
 * accessor returns non-null) computes the same compressor targets, limiter targets and saturation
 * as the per-frame code, compared with ==. makeFrames builds interleaved left/right pairs. The
 * test works out the expected results one frame at a time, then runs each table over the same
 * buffer. Target rows hold four floats per frame, and only lanes 0 to 2 are compared: the left
 * target, the right target and the louder side's target.
 */
#include "processor/dsp/BlockKernels.h"
#include "processor/dsp/PeakLimiter.h"
#include "processor/dsp/PedalCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Lumvex::dsp;

namespace
{
    /** Frames over the whole range a block can hold: silence, tiny and huge levels (squares that
        overflow), values right at the thresholds, and ordinary audio. An odd count, so every
        version's leftover frame is covered too. */
    std::vector<float> makeFrames (float threshold)
    {
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        const float specials[] = { 0.0f, -0.0f, 1.0e-30f, threshold, -threshold, std::nextafter (threshold, 2.0f),
                                   PeakLimiter::limiterThreshold, std::nextafter (PeakLimiter::limiterThreshold, 2.0f),
                                   1.0f, -1.0f, 20.0f, 1.0e8f, -1.0e8f, 3.0e19f, 1.0e30f };
        std::vector<float> pairs;

        // Every ordered pair of the 15 specials gives 225 frames, and the 600 random frames below
        // bring the total to 825.
        for (auto a : specials)
            for (auto b : specials)
                pairs.insert (pairs.end(), { a, b });

        for (int i = 0; i < 600; ++i)
            pairs.insert (pairs.end(), { 1.5f * unit (rng), std::pow (10.0f, 3.0f * unit (rng)) * unit (rng) });

        return pairs;
    }

    std::vector<const BlockKernels::Table*> availableVersions()
    {
        std::vector<const BlockKernels::Table*> versions { &BlockKernels::baseline() };

        if (auto* avx2 = BlockKernels::avx2())
            versions.push_back (avx2);

        return versions;
    }

    void expectRowsEqual (const std::vector<float>& actual, const std::vector<float>& expected, const char* what, const char* version)
    {
        // Each frame takes four floats, so i steps by 4, and lane 3 is never compared.
        for (size_t i = 0; i < expected.size(); i += 4)
            for (size_t lane = 0; lane < 3; ++lane)
                ASSERT_EQ (actual[i + lane], expected[i + lane]) << what << " (" << version << "), frame " << i / 4 << " lane " << lane;
    }
}

TEST (BlockKernels, EveryVersionComputesExactlyWhatTheFrameByFrameCodeComputes)
{
    PedalCompressor compressor;
    compressor.prepare (48000.0, 50.0f);
    compressor.updateCoefficients (5.0f, 48000.0f);

    const auto pairs = makeFrames (compressor.getThreshold());
    const auto numFrames = (int) pairs.size() / 2;
    // An odd frame count leaves one frame over after any pairwise processing, so each version's
    // tail path runs.
    ASSERT_EQ (numFrames % 2, 1);

    // What the per-frame stages compute, one frame at a time.
    std::vector<float> compressorExpected ((size_t) numFrames * 4), limiterExpected ((size_t) numFrames * 4);
    std::vector<float> saturatedExpected (pairs.size()), engaged ((size_t) numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto l = pairs[(size_t) (2 * i)], r = pairs[(size_t) (2 * i + 1)];
        const auto leftLouder = std::abs (l) > std::abs (r);
        const auto cl = compressor.computeTarget (std::abs (l)), cr = compressor.computeTarget (std::abs (r));
        const auto ll = PeakLimiter::targetFor (std::abs (l)), lr = PeakLimiter::targetFor (std::abs (r));
        const auto row = (size_t) (4 * i);
        compressorExpected[row] = cl;
        compressorExpected[row + 1] = cr;
        // Lane 2 takes the left target only when left is strictly louder, so ties go to the right
        // channel.
        compressorExpected[row + 2] = leftLouder ? cl : cr;
        limiterExpected[row] = ll;
        limiterExpected[row + 1] = lr;
        limiterExpected[row + 2] = leftLouder ? ll : lr;

        // The ramp cycles through 0, 1e-6 and 0.5. Only values above 1e-6 are saturated, so the
        // 1e-6 frames check that the comparison is strict and exactly one frame in three is
        // changed.
        engaged[(size_t) i] = (i % 3 == 0) ? 0.0f : (i % 3 == 1 ? 1.0e-6f : 0.5f);
        const auto saturated = FastMath::tanh (StereoFloat::of (l, r) * StereoFloat::both (1.8f));
        saturatedExpected[(size_t) (2 * i)] = saturated.left();
        saturatedExpected[(size_t) (2 * i + 1)] = saturated.right();
    }

    for (const auto* version : availableVersions())
    {
        std::vector<float> rows ((size_t) numFrames * 4);
        compressor.computeTargets (*version, pairs.data(), rows.data(), numFrames);
        expectRowsEqual (rows, compressorExpected, "compressor targets", version->name);

        PeakLimiter::computeTargets (*version, pairs.data(), rows.data(), numFrames);
        expectRowsEqual (rows, limiterExpected, "limiter targets", version->name);

        auto all = pairs;
        // A null ramp saturates every frame.
        version->saturate (all.data(), numFrames, nullptr);

        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ (all[i], saturatedExpected[i]) << "saturation (" << version->name << "), value " << i;

        // With an engaged ramp only the frames above 1e-6 are saturated.
        auto some = pairs;
        version->saturate (some.data(), numFrames, engaged.data());

        for (size_t i = 0; i < some.size(); ++i)
            ASSERT_EQ (some[i], engaged[i / 2] > 1.0e-6f ? saturatedExpected[i] : pairs[i])
                << "ramped saturation (" << version->name << "), value " << i;
    }
}
