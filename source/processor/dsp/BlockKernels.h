#pragma once

#include "processor/dsp/StereoFloat.h"

namespace Lumvex::dsp
{

/** The stages of the sample loop that do not feed back on themselves, run over a whole block
    at once: the saturation and the compressor's and the limiter's gain targets. Their long
    chains of dependent operations (a cube root, a tanh, divisions) then overlap from one frame
    to the next instead of stalling the recursive stages around them.

    Frames are interleaved float pairs (left, right). A target row is four floats per frame:
    the left, the right and the linked target (the louder channel's) and a copy of the linked one.

    Two versions exist: the x86-64 baseline and one for processors with AVX2, chosen at run time
    so the plug-in loads anywhere. Both do the same single operations on every lane, in the same
    order (no fused multiply-add), so their results are identical to each other and to the
    per-frame code they replace.
*/
class BlockKernels
{
public:
    /** tanh (1.8 x) on both channels of every frame; with engaged given, only the frames whose
        engaged amount is above 1e-6. */
    using Saturate = void (*) (float* pairs, int numFrames, const float* engaged) noexcept;

    /** The compressor's 3:1 targets for every frame: 1 at or below the threshold, (level /
        threshold)^(-2/3) above (0 for a square that overflows). */
    using CompressorTargets = void (*) (const float* pairs, float* targetRows, int numFrames,
                                        float threshold, float inverseThreshold) noexcept;

    /** The limiter's targets for every frame: threshold / |x| above the threshold, else 1. */
    using LimiterTargets = void (*) (const float* pairs, float* targetRows, int numFrames, float threshold) noexcept;

    struct Table
    {
        Saturate saturate;
        CompressorTargets compressorTargets;
        LimiterTargets limiterTargets;
        const char* name;
    };

    /** The x86-64 baseline version (SSE2), available everywhere. */
    static const Table& baseline() noexcept;

    /** The AVX2 version, or nullptr when this processor (or this build) has none. */
    static const Table* avx2() noexcept;

    /** The fastest version this processor runs. */
    static const Table& best() noexcept;
};

} // namespace Lumvex::dsp
