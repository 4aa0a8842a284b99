#pragma once

#include "processor/dsp/AlignmentDelay.h"
#include "processor/dsp/DecibelGainSmoother.h"
#include "processor/dsp/PeakLimiter.h"
#include "processor/dsp/PedalCompressor.h"
#include "processor/dsp/ToneNetwork.h"
#include "processor/dsp/UserFilters.h"

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Lumvex::dsp
{

/** The parameter values of one block in their real units (dB, Hz, ms, percent, choice index),
    as the parameter atomics hold them. A missing parameter is NaN; every reader falls back. */
struct ChainParameters
{
    static constexpr float missing = std::numeric_limits<float>::quiet_NaN();

    float bypassOn = 0.0f;
    float inputGain = 0.0f;
    float outputGain = 0.0f;
    float pedalSensitivity = 5.0f;
    float pedalSnap = 50.0f;
    float pedalOutput = 0.0f;
    float limiterButton = 0.0f;
    float channelMode = 0.0f;
    float filterButton = 0.0f;
    float hpfHz = 0.0f;
    float lpfHz = 20001.0f;
    float wetPolarity = 0.0f;
    float msDelayForPhase = 0.0f;
    float globalMix = 100.0f;
};

/** The levels a block leaves for the meters: the input peak after input gain and each channel's output peak. */
struct BlockLevels
{
    float inputPeak = 0.0f;
    float outputPeak[2] = { 0.0f, 0.0f };
};

//==============================================================================
/** The whole wet path and the mix, wired in order: input gain, user filters before the pedal,
    tone network around the compressor, pedal output, saturation while engaged, user filters after
    the pedal, output gain, limiter, alignment delay with polarity, and the dry/wet mix with the
    bypass crossfade. It knows nothing of the plug-in host: it is handed plain channel pointers.
*/
class PedalSignalChain
{
public:
    //==============================================================================
    /** prepareToPlay's rule: a rate that is not finite or is below 8 kHz becomes 44.1 kHz. */
    static double sanitisePreparedRate (double sampleRate) noexcept;

    /** processBlock's rule: only a rate above 8 kHz is kept, anything else becomes 44.1 kHz. */
    static double sanitiseBlockRate (double sampleRate) noexcept;

    /** A non-finite value becomes the fallback; the result is limited to lower..upper. */
    static float readClampedValue (float raw, float fallback, float lower, float upper) noexcept;

    /** Nearest whole index (halves away from zero) limited to 0..maximum; non-finite gives 0. */
    static int readChoiceIndex (float raw, int maximum) noexcept;

    static float finiteOrZero (float x) noexcept    { return std::isfinite (x) ? x : 0.0f; }

    /** Samples after input gain are limited to this (+160 dBFS): far above any real signal, and low
        enough that no stage can overflow. A block that reaches it is treated as broken input. */
    static constexpr float largestInputLevel = 1.0e8f;

    //==============================================================================
    /** Designs every stage for the rate (already sanitised), clears all states and makes every
        ramp jump to the given parameter values. Allocates; never call it during a block. */
    void prepare (double sampleRate, int maximumBlockSize, const ChainParameters& parameters);

    /** Processes one block in place. right is null for a mono block. hostSampleRate is the
        rate the host currently reports (sanitised here). A block longer than the prepared size
        is processed in prepared-size pieces. Never allocates. */
    BlockLevels process (float* left, float* right, int numSamples, double hostSampleRate,
                         const ChainParameters& parameters) noexcept;

    //==============================================================================
    const PedalCompressor& getCompressor() const noexcept     { return compressor; }
    const PeakLimiter& getLimiter() const noexcept             { return limiter; }
    const UserFilters& getUserFilters() const noexcept         { return userFilters; }
    const ToneNetwork& getToneNetwork() const noexcept         { return toneNetwork; }
    PedalCompressor& getCompressor() noexcept                  { return compressor; }
    PeakLimiter& getLimiter() noexcept                         { return limiter; }
    AlignmentDelay& getDelay() noexcept                        { return delay; }
    int getLastDualMono() const noexcept                       { return lastDualMono; }

private:
    void setBlockTargets (const ChainParameters& p, bool stereo, float fs, float& sensitivity) noexcept;
    void updateStereoLink (int dualMono, bool stereo) noexcept;
    bool anyRampInProgress (bool stereo, bool limiterActive) const noexcept;
    bool hasFiniteState() const noexcept;
    void recoverFromBrokenInput (float* left, float* right, int numSamples,
                                 const std::array<float, 4>& compressorGainsBefore,
                                 const std::array<float, 4>& limiterGainsBefore) noexcept;

    template <bool stereo, bool ramping>
    void dispatchSampleLoop (float* left, float* right, int numSamples, bool limiterActive, BlockLevels& levels) noexcept;

    template <bool stereo, bool ramping, size_t numToneBefore, size_t numToneAfter>
    void runSampleLoop (float* left, float* right, int numSamples, bool limiterActive, BlockLevels& levels) noexcept;

    //==============================================================================
    UserFilters userFilters;
    ToneNetwork toneNetwork;
    PedalCompressor compressor;
    PeakLimiter limiter;
    AlignmentDelay delay;

    DecibelGainSmoother inputGainLin, outputGainLin, pedalOutputLin;
    LinearSmoother engagedAmount, mixAmount, dualMonoAmount;
    int lastDualMono = 0;
    int preparedBlockSize = 0;

    // The inputs of the last block's parameter reads: the same inputs set the same targets, which
    // changes nothing, so a block with unchanged parameters skips the reads.
    ChainParameters lastParameters;
    float lastTargetSampleRate = 0.0f, lastSensitivity = 5.0f;
    bool lastTargetsStereo = false, lastTargetsValid = false;
    bool compressorSettled = false;     // the last coefficient update saw a snap ramp at rest

    // Per-sample values of every ramp for one block, filled before the sample loop of a block
    // in which something ramps (sized in prepare, so a block never allocates).
    enum RampArray { inputGainRamp, outputGainRamp, pedalGainRamp, engagedRamp, mixRamp, unlinkRamp,
                     limiterOnRamp, limiterReleaseRamp, delayRamp, polarityRamp, postRamp, highPassOnRamp,
                     lowPassOnRamp, highPassCutoffRamp, lowPassCutoffRamp, delayFractionRamp, numRampArrays };

    std::vector<float> rampScratch;

    // What each ramp array holds from a steady ramp: a ramp that stays steady is written once,
    // not every block (cleared in prepare, which clears the arrays).
    std::array<LinearSmoother::SteadyFill, numRampArrays> keptFills {};

    /** Fills one ramp array from its smoother, skipping a steady value the array already holds.
        Returns true when it wrote the array. */
    bool fillRamp (LinearSmoother& smoother, RampArray which, int numSamples) noexcept
    {
        return smoother.fillKeeping (ramp (which), numSamples, keptFills[(size_t) which]);
    }
    std::vector<UserFilters::Retune> retuneScratch;

    // The signal between the passes of the sample loop (interleaved left/right pairs), the
    // compressor's or the limiter's targets for every frame (rows of four), and the after-pedal
    // filter settings that each retune of the first pass produced, for the post-filter pass to
    // apply at the same sample.
    std::vector<float> passScratch, targetScratch;
    const BlockKernels::Table* kernels = &BlockKernels::baseline();

    // The delay ramp as taps (whole samples here, fractions in delayFractionRamp), made whenever
    // the delay ramp array is written.
    std::vector<int> tapWholeScratch;
    std::vector<UserFilters::PostSettings> retunedSettings;

    float* ramp (RampArray which) noexcept     { return rampScratch.data() + (size_t) which * (size_t) preparedBlockSize; }
};

} // namespace Lumvex::dsp
